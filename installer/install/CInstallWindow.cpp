/*
 * Shows the installer's Qt windows and ties them to the engine and the plug-in. CInstallBackground
 * passes its creation, painting, resizing, other events and destruction to the InstallData hooks
 * until Detach clears its pointer. CInstallDialog writes its check boxes straight into the
 * installer's context and serves as the engine's view for status, progress, the busy state and
 * event pumping. RunWithWindows loads the plug-in, builds the CInstaller, shows both windows once
 * Begin agrees, starts the dialog's steps from a zero timer inside the event loop, and tears
 * things down in a fixed order after the loop ends.
 */
#include "installer/install/CInstallWindow.h"

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include "installer/install/InstallFiles.h"
#include "installer/install/InstallStrings.h"
#include "platform/CodePage.h"
#include "platform/Shell.h"
#include "platform/ui/MessageBox.h"

namespace qv {
namespace {

QString Text(uint32_t id) { return QString::fromUtf8(InstallStrings().Utf8(id).c_str()); }
QString FromAnsi(const std::string& ansi) { return QString::fromUtf8(AnsiToUtf8(ansi).c_str()); }

// Message boxes of the engine, owned by the installer dialog.
class CDialogMessages : public IMessages {
 public:
  // Start-up messages use a null owner because no window exists yet.
  explicit CDialogMessages(QWidget* owner) : m_owner(owner) {}
  MsgAnswer Show(const Message& m) override {
    return ui::MessageBox(m_owner, m.text, m.caption, m.buttons, m.icon);
  }

 private:
  QWidget* m_owner;
};

}  // namespace

CInstallBackground::CInstallBackground(InstallData& data) : m_data(&data) {
  setWindowTitle(Text(1));
  // With an opaque paint event Qt does not clear the widget, so paintEvent must cover it, either
  // with the black fill or through the erase hook.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QPalette palette;
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  // The hook runs at the end of construction, after the title and palette are set.
  if (m_data->onCreate) m_data->onCreate(this, 0, 0);
}

CInstallBackground::~CInstallBackground() {
  if (m_data && m_data->onDestroy) m_data->onDestroy(this, 0, 0);
}

void CInstallBackground::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The black fill is skipped when the plug-in erases the background itself.
  if (!m_data || !m_data->onEraseBackground) painter.fillRect(rect(), Qt::black);
  if (!m_data) return;
  if (m_data->onEraseBackground) m_data->onEraseBackground(&painter, 0, 0);
  if (m_data->onPaint) m_data->onPaint(&painter, 0, 0);
}

void CInstallBackground::resizeEvent(QResizeEvent* event) {
  if (m_data && m_data->onSize) {
    // The height goes in the high 16 bits and the width in the low bits, so 1920 by 1080 gives
    // 0x04380780.
    const intptr_t size = (event->size().height() << 16) | (event->size().width() & 0xFFFF);
    m_data->onSize(this, 0, size);
  }
  QWidget::resizeEvent(event);
}

bool CInstallBackground::event(QEvent* event) {
  // Paint and Resize are left out because their own hooks already receive them; the hook gets the
  // Qt event type as the message number, and its result is ignored.
  if (m_data && m_data->onMessage && event->type() != QEvent::Paint &&
      event->type() != QEvent::Resize) {
    m_data->onMessage(this, this, uint32_t(event->type()), 0, 0);
  }
  return QWidget::event(event);
}

CInstallDialog::CInstallDialog(CInstaller& installer, CPluginBinding& binding,
                               CInstallBackground& background)
    : QDialog(&background), m_installer(installer), m_binding(binding), m_background(background) {
  setWindowTitle(Text(1));
  setObjectName("101");
  auto named = [](QWidget* w, int id) {
    w->setObjectName(QString::number(id));
    return w;
  };
  m_status = static_cast<QLabel*>(named(new QLabel(Text(9)), 1007));
  m_target = static_cast<QLineEdit*>(named(new QLineEdit, 1003));
  m_target->setMaxLength(260);
  m_browse =
      static_cast<QPushButton*>(named(new QPushButton(QString::fromUtf8("Vy&hledat...")), 1004));
  m_group = static_cast<QCheckBox*>(
      named(new QCheckBox(QString::fromUtf8("Vytvořit &programovou skupinu")), 1001));
  m_desktop = static_cast<QCheckBox*>(
      named(new QCheckBox(QString::fromUtf8("Vytvořit iko&nu na ploše")), 1002));
  m_allUsers = static_cast<QCheckBox*>(
      named(new QCheckBox(QString::fromUtf8("Vytvořit ikony pro &všechny uživatele")), 1010));
  m_install =
      static_cast<QPushButton*>(named(new QPushButton(QString::fromUtf8("&Instaluj!")), 1005));
  m_install->setDefault(true);
  m_progress = static_cast<QProgressBar*>(named(new QProgressBar, 1006));
  m_picture = static_cast<QLabel*>(named(new QLabel, 1009));

  auto* grid = new QGridLayout(this);
  grid->addWidget(m_picture, 0, 0, 6, 1);
  grid->addWidget(m_status, 0, 1, 1, 2);
  grid->addWidget(m_target, 1, 1);
  // Both widgets share one cell; Working shows one and hides the other.
  grid->addWidget(m_progress, 1, 1);  // in the edit box's place
  grid->addWidget(m_browse, 1, 2);
  grid->addWidget(m_group, 2, 1, 1, 2);
  grid->addWidget(m_desktop, 3, 1, 1, 2);
  grid->addWidget(m_allUsers, 4, 1, 1, 2);
  grid->addWidget(m_install, 5, 2);
  m_progress->hide();
  // The status line's "&Cílová složka" is the target edit's mnemonic, as in a dialog
  // where a static labels the control after it.
  m_status->setBuddy(m_target);

  const InstallContext& c = m_installer.Context();
  m_target->setText(QString::fromLocal8Bit(m_installer.Target().c_str()));
  m_group->setChecked(c.createProgramGroup);
  m_desktop->setChecked(c.createDesktopIcons);
  m_allUsers->setChecked(c.allUsers);
  // For one user there are no all-users folders to choose.
  m_allUsers->setEnabled(c.allUsers != 0);
  // The picture comes from the resource path :/installdata/<bitmapId>; a missing resource leaves
  // the label empty.
  const QPixmap picture(QString(":/installdata/%1").arg(m_binding.Plugin().data->bitmapId));
  if (!picture.isNull()) {
    m_picture->setPixmap(picture);
    m_picture->setFixedSize(picture.size());  // a picture static keeps its bitmap's size
  }

  connect(m_install, &QPushButton::clicked, this, [this] { OnInstall(); });
  connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  // Each toggle writes directly into the shared context, which the plug-in can also read.
  connect(m_group, &QCheckBox::toggled, this,
          [this](bool on) { m_installer.Context().createProgramGroup = on; });
  connect(m_desktop, &QCheckBox::toggled, this,
          [this](bool on) { m_installer.Context().createDesktopIcons = on; });
  connect(m_allUsers, &QCheckBox::toggled, this,
          [this](bool on) { m_installer.Context().allUsers = on; });
  // From here on the engine reports status and progress to this dialog.
  m_installer.SetView(this);
}

void CInstallDialog::Status(const std::string& ansiText) { m_status->setText(FromAnsi(ansiText)); }

void CInstallDialog::Progress(uint32_t position, uint32_t maximum) {
  m_progress->setRange(0, int(maximum));
  m_progress->setValue(int(position));
}

void CInstallDialog::Working(bool working) {
  m_target->setVisible(!working);
  m_browse->setVisible(!working);
  m_group->setVisible(!working);
  m_desktop->setVisible(!working);
  m_allUsers->setVisible(!working);
  m_install->setVisible(!working);
  m_progress->setVisible(working);
  // Qt stacks override cursors, so each Working(true) is paired with the restore in
  // Working(false).
  if (working) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
    m_status->setText(Text(9));
  }
}

// Engine loops call this between steps so the windows repaint and respond while files are copied.
void CInstallDialog::Pump() { QApplication::processEvents(); }

void CInstallDialog::OpenFolder(const std::string& folder) { OpenUrl(folder); }

void CInstallDialog::Start() {
  // These are set before DialogReady so that onDialogReady already sees both windows.
  m_installer.Context().dialog = this;
  m_installer.Context().backgroundWindow = &m_background;
  if (!m_installer.DialogReady()) return Finish();
  if (m_installer.UninstallMode()) {
    setWindowTitle(Text(23));
    if (m_installer.Uninstall()) {
      // The order matters: the background stops calling hooks, the plug-in is released, and only
      // then may RemoveSelf delete the plug-in file.
      m_background.Detach();
      m_binding.Release();
      m_installer.RemoveSelf();
    }
    return Finish();
  }
  // Close ends the program; Continue means an existing installation whose target came from the
  // registry, which is installed at once; any other step waits for the user.
  switch (m_installer.Prepare()) {
    case CInstaller::Step::Close:
      return Finish();
    case CInstaller::Step::Continue:
      m_target->setText(QString::fromLocal8Bit(m_installer.Target().c_str()));
      OnInstall();
      return;
    default:
      return;
  }
}

void CInstallDialog::OnInstall() {
  // Done and Close end the program; otherwise the edit box shows the engine's target again.
  switch (m_installer.Install(m_target->text().toLocal8Bit().toStdString())) {
    case CInstaller::Step::Done:
    case CInstaller::Step::Close:
      return Finish();
    default:
      m_target->setText(QString::fromLocal8Bit(m_installer.Target().c_str()));
  }
}

void CInstallDialog::OnBrowse() {
  const QString folder = QFileDialog::getExistingDirectory(this, Text(16), m_target->text(),
                                                           QFileDialog::ShowDirsOnly);
  if (folder.isEmpty()) return;
  // The chosen folder is joined with browseFolderName, so /opt and qv give /opt/qv.
  const std::string target = WithoutSlash(folder.toLocal8Bit().toStdString()) + "/" +
                             m_binding.Plugin().data->browseFolderName;
  m_target->setText(QString::fromLocal8Bit(target.c_str()));
}

void CInstallDialog::reject() {
  if (m_installer.Context().busy) return;  // closing is ignored while copying
  Finish();
}

// The quit is queued so that it runs after the current handler returns, for example from inside
// Start.
void CInstallDialog::Finish() { QTimer::singleShot(0, qApp, &QApplication::quit); }

int RunWithWindows(int& argc, char** argv, bool uninstall) {
  QApplication app(argc, argv);
  const std::string self = OwnExecutable();
  // The plug-in library lies next to the running executable.
  const std::string pluginFile = FolderOf(self) + CPluginBinding::kFileName;
  const std::string caption = InstallStrings().Text(uninstall ? 23 : 1);
  CDialogMessages startMessages(nullptr);
  SetMessages(&startMessages);
  CPluginBinding binding;
  // If the plug-in fails to load, the program ends with status 1 and no windows.
  if (!binding.Load(pluginFile, caption.c_str())) {
    SetMessages(nullptr);
    return 1;
  }
  // As root the product goes to the system's folders (for every user).
  CInstaller installer(binding.Plugin(), CSpecialFolders::FromEnvironment(::geteuid() == 0), self,
                       pluginFile);
  // Attach is given the installer's context before Begin runs.
  binding.Attach(installer.Context());
  int status = 1;
  // When Begin declines, no window opens and the status stays 1.
  if (installer.Begin(uninstall)) {
    auto* background = new CInstallBackground(*binding.Plugin().data);
    background->showFullScreen();
    auto* dialog = new CInstallDialog(installer, binding, *background);  // owned by background
    CDialogMessages messages(dialog);
    SetMessages(&messages);
    dialog->show();
    // Start runs from the event loop, after the dialog has been shown.
    QTimer::singleShot(0, dialog, [dialog] { dialog->Start(); });
    status = app.exec();
    // Messages go back to the ownerless handler before the dialog is destroyed.
    SetMessages(&startMessages);
    // This is read before the deletion because after an uninstall Start has already released the
    // plug-in, and onExit has already run inside Uninstall.
    const bool loaded = binding.IsLoaded();
    delete background;  // its destruction hook while the plug-in is loaded, and the dialog
    if (loaded && binding.Plugin().onExit) binding.Plugin().onExit();
  }
  binding.Release();
  SetMessages(nullptr);
  return status;
}

}  // namespace qv

/*
 * Edits the four additional source paths of a volume. The main source path is shown read-only, and
 * each extra path has an edit and a folder-browse button. OK accepts only paths the code page can
 * hold. EditSourcePaths refuses FTP volumes and records without room for extra paths, runs the
 * dialog, writes the results into the in-memory record and shows kMsgViewerOnly.
 */
#include "viewer/dialogs/CSourcePathsDlg.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/CVolumeRecord.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "viewer/app/DialogFont.h"
#include "viewer/app/QtText.h"

namespace qv {
namespace {

enum : uint32_t {
  kMsgOldRecord = 294,
  kStrChooseFolder = 295,
  kMsgFtpVolume = 335,
  kMsgViewerOnly = 426,
  kMsgCodePage = 2030,
  kStrSourcePath = 242,
  kStrNewSourcePath = 293,
};
constexpr int kMaxPath = 260;
constexpr int kSourceControl = 1212;
constexpr int kFirstEdit = 1213;  // edits 1213, 1215, 1217, 1219; buttons one above each

// The text of a stored path: up to its first zero byte.
QString PathText(const std::string& ansi) { return FromAnsi(std::string(ansi.c_str())); }

}  // namespace

CSourcePathsDlg::CSourcePathsDlg(QWidget* parent, const CVolumeRecord& volume) : QDialog(parent) {
  setObjectName(QStringLiteral("183"));
  setWindowTitle(QStringLiteral("Další zdrojové cesty k jednotce ") + FromAnsi(volume.m_name));
  auto* grid = new QGridLayout;
  auto* source = new QLineEdit(PathText(volume.m_sourcePath), this);
  source->setObjectName(QString::number(kSourceControl));
  source->setEnabled(false);
  grid->addWidget(new QLabel(QStr(kStrSourcePath) + QLatin1Char(':'), this), 0, 0);
  grid->addWidget(source, 0, 1, 1, 2);
  for (int i = 0; i < 4; ++i) {
    m_edits[size_t(i)] = new QLineEdit(PathText(volume.m_sourcePaths[size_t(i)]), this);
    m_edits[size_t(i)]->setObjectName(QString::number(kFirstEdit + 2 * i));
    m_edits[size_t(i)]->setMaxLength(kMaxPath);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QString::number(kFirstEdit + 2 * i + 1));
    // The index is captured by value, so each button fills its own edit.
    connect(browse, &QPushButton::clicked, this, [this, i] { Browse(i); });
    grid->addWidget(
        new QLabel(FromAnsi(Format("%s #%d:", Str(kStrNewSourcePath).c_str(), i + 1)), this), i + 1,
        0);
    grid->addWidget(m_edits[size_t(i)], i + 1, 1);
    grid->addWidget(browse, i + 1, 2);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Storno"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  // The width is at least 480 pixels or 60 average characters, whichever is more, and the height
  // follows the layout.
  resize(std::max(480, 60 * fontMetrics().averageCharWidth()), sizeHint().height());
}

void CSourcePathsDlg::Browse(int index) {
  const QString chosen = QFileDialog::getExistingDirectory(
      this, QStr(kStrChooseFolder), m_edits[size_t(index)]->text(), QFileDialog::ShowDirsOnly);
  // A cancelled folder choice returns an empty string and leaves the edit as it was.
  if (!chosen.isEmpty()) m_edits[size_t(index)]->setText(chosen);
}

void CSourcePathsDlg::accept() {
  for (size_t i = 0; i < m_edits.size(); ++i) {
    const QString text = m_edits[i]->text();
    const std::string ansi = ToAnsi(text);
    // The round trip detects a lossy conversion: a character with no byte in the code page makes
    // the converted-back text differ. Then the message shows the converted string and focus goes
    // to that edit. Paths stored from earlier edits are not applied to the record, because the
    // dialog is not accepted.
    if (FromAnsi(ansi) != text) {  // a character the code page has no byte for
      ShowMessageText(kMsgCodePage, Format(Str(kMsgCodePage).c_str(), ansi.c_str()));
      m_edits[i]->setFocus();
      return;
    }
    m_paths[i] = ansi;
  }
  QDialog::accept();
}

bool EditSourcePaths(QWidget* parent, CVolumeRecord& volume) {
  // FTP volumes are refused before the record's paths are looked at.
  if (volume.IsFtp()) {
    ShowMessageText(kMsgFtpVolume, Str(kMsgFtpVolume));
    return false;
  }
  if (volume.m_sourcePaths[0].empty()) {  // written by a version without additional paths
    ShowMessageText(kMsgOldRecord, Str(kMsgOldRecord));
    return false;
  }
  CSourcePathsDlg dlg(parent, volume);
  // Storno leaves the record untouched.
  if (DoModalWithDialogFont(&dlg) != QDialog::Accepted) return false;
  // An emptied path keeps its room (a zero byte), as a path that was never set: the record
  // can take paths again next time.
  for (size_t i = 0; i < volume.m_sourcePaths.size(); ++i)
    volume.m_sourcePaths[i] = dlg.Paths()[i].empty() ? std::string(1, '\0') : dlg.Paths()[i];
  // This message follows every assignment.
  ShowMessageText(kMsgViewerOnly, Str(kMsgViewerOnly));
  return true;
}

}  // namespace qv

/*
 * Builds a fixed about box showing the version, build time, launch count and running time from the
 * application object, plus two links and three buttons. FormatVersion and FormatRunningTime turn
 * raw numbers into text, and Link and Line create labels named by numeric id. A one-second timer
 * owned by the dialog refreshes the running-time label through the stored app pointer.
 */
#include "viewer/app/CAboutDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/Shell.h"
#include "platform/StringTable.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/app/DialogFont.h"
#include "viewer/app/QtText.h"
#include "viewer/browse/IconLists.h"
#include "viewer/sysinfo/CSystemInfoDlg.h"

namespace qv {

std::string FormatVersion(uint32_t version) {
  // Each of the four bytes is a field, low byte first. The third byte is printed as a character,
  // or '0' when it is zero, so 0x00611E03 gives "3.30.a0".
  const unsigned long major = version & 0xFF;
  const unsigned long minor = (version >> 8) & 0xFF;
  const int third = int((version >> 16) & 0xFF);
  const unsigned long top = (version >> 24) & 0xFF;
  return Format("%lu.%02lu.%c%lu", major, minor, third ? char(third) : '0', top);
}

QString VersionLine() {
  return QString::fromStdString(FormatVersion(kVersionNumber)) + QStringLiteral(", ") +
         QStr(256) + QStr(258);
}

std::string FormatRunningTime(uint64_t ms) {
  // Only the low 32 bits count, and hours are not wrapped at 24, so 3723000 ms gives "01:02:03"
  // and the largest value gives 1193 hours.
  const uint64_t seconds = (ms & 0xFFFFFFFFull) / 1000;
  return Format("%02lu:%02lu:%02lu", (unsigned long)(seconds / 3600),
                (unsigned long)(seconds / 60 % 60), (unsigned long)(seconds % 60));
}

namespace {

QLabel* Link(QWidget* parent, int id, const QString& text, const QString& address) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::number(id));
  // Address and text are HTML-escaped so characters such as & or < stay literal instead of being
  // read as markup.
  label->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped()));
  label->setCursor(Qt::PointingHandCursor);
  QObject::connect(label, &QLabel::linkActivated, parent,
                   [](const QString& url) { OpenUrl(url.toStdString()); });
  return label;
}

QLabel* Line(QWidget* parent, int id, const QString& text) {
  auto* label = new QLabel(text, parent);
  // An id of 0 leaves the label without an object name.
  if (id) label->setObjectName(QString::number(id));
  return label;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent, CViewerApp* app) : QDialog(parent), m_app(app) {
  setObjectName(QStringLiteral("100"));
  setWindowTitle(QString::fromUtf8("O aplikaci Quorvane 3 Viewer"));
  auto* grid = new QGridLayout(this);
  auto* icon = new QLabel(this);
  icon->setPixmap(ListIcon(kIconDatabase).pixmap(48, 48));
  grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
  QLabel* title = Line(this, 1002, QStringLiteral("Quorvane 3 Viewer"));
  // Tahoma is used only when the dialog font option is on. The pixel size is one more than the
  // height of the title label's current font.
  QFont bold(DialogFontEnabled() ? QStringLiteral("Tahoma") : QStringLiteral("Arial"));
  bold.setWeight(QFont::ExtraBold);
  bold.setPixelSize(title->fontMetrics().height() + 1);
  title->setFont(bold);
  grid->addWidget(title, 0, 1, 1, 2);
  grid->addWidget(Line(this, 1000, VersionLine()), 1, 1, 1, 2);
  // __TIME__ and __DATE__ are fixed when this file is compiled, so the line shows that build
  // moment.
  grid->addWidget(Line(this, 1001, QStringLiteral("%1, %2").arg(__TIME__, __DATE__)), 2, 1, 1, 2);
  grid->addWidget(Line(this, 0, QString::fromUtf8("Počet spuštění:")), 3, 1);
  // Without an app object, the count and the running time show 0.
  grid->addWidget(Line(this, 1249, QString::number(app ? app->LaunchCount() : 0)), 3, 2);
  grid->addWidget(Line(this, 0, QString::fromUtf8("Doba běhu:")), 4, 1);
  m_running = Line(this, 1250, QString::fromStdString(FormatRunningTime(app ? uint64_t(app->RunningMs()) : 0)));
  grid->addWidget(m_running, 4, 2);
  grid->addWidget(Link(this, 1278, QStr(341), QStr(341)), 5, 1, 1, 2);
  const QString mail = QString::fromLatin1(kMakerMail);
  grid->addWidget(Link(this, 1279, mail, QStringLiteral("mailto:%1").arg(mail)), 6, 1, 1, 2);
  auto* shell = new QPushButton(QString::fromUtf8("O &systému..."), this);
  shell->setObjectName(QStringLiteral("32782"));
  connect(shell, &QPushButton::clicked, this, [this] { QMessageBox::aboutQt(this, QStr(133)); });
  auto* sysinfo = new QPushButton(QString::fromUtf8("&Informace o systému..."), this);
  sysinfo->setObjectName(QStringLiteral("32781"));
  connect(sysinfo, &QPushButton::clicked, this, [this] { ShowSystemInfo(this); });
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  grid->addWidget(shell, 7, 0);
  grid->addWidget(sysinfo, 7, 1);
  grid->addWidget(ok, 7, 2);
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this] {
    m_running->setText(QString::fromStdString(FormatRunningTime(m_app ? uint64_t(m_app->RunningMs()) : 0)));
  });
  timer->start(1000);
}

}  // namespace qv

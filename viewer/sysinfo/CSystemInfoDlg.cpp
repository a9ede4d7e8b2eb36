/*
 * Fills a two-column list from SystemInfoRows, using the collected facts and the feature names.
 * The primary screen's size and depth overwrite the display facts first. ShowSystemInfo collects
 * the facts under a wait cursor, then runs the dialog modally.
 */
#include "viewer/sysinfo/CSystemInfoDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "viewer/app/DialogFont.h"
#include "viewer/app/QtText.h"

namespace qv {
namespace {
enum : uint32_t { kStrName = 2001, kStrValue = 2002 };
}

CSystemInfoDlg::CSystemInfoDlg(QWidget* parent, SystemFacts facts) : QDialog(parent) {
  setObjectName(QStringLiteral("136"));
  setWindowTitle(QString::fromUtf8("Informace o systému"));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Scales the logical screen size by the pixel ratio to get device pixels. For example,
    // 1920×1080 at ratio 1.5 gives 2880×1620.
    const QSize size = screen->size() * screen->devicePixelRatio();
    facts.display =
        DisplayFacts{uint32_t(size.width()), uint32_t(size.height()), uint32_t(screen->depth())};
  }
  std::vector<std::string> features;
  // Six string ids counting up from kStrFeatureMmx become the feature names passed to
  // SystemInfoRows.
  for (uint32_t id = kStrFeatureMmx; id < kStrFeatureMmx + 6; ++id) features.push_back(Str(id));
  m_list = new QTreeWidget(this);
  m_list->setObjectName(QStringLiteral("1048"));
  m_list->setRootIsDecorated(false);
  m_list->setUniformRowHeights(true);
  m_list->setColumnCount(2);
  m_list->setHeaderLabels({QStr(kStrName), QStr(kStrValue)});
  m_list->setColumnWidth(0, 180);
  m_list->setColumnWidth(1, 220);
  for (const SystemInfoRow& row : SystemInfoRows(facts, features)) {
    auto* item = new QTreeWidgetItem(m_list);
    // A row with label 0 leaves the first column empty and shows only its value.
    if (row.label != 0) item->setText(0, QStr(row.label));
    item->setText(1, QString::fromStdString(row.value));
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addWidget(ok, 0, Qt::AlignRight);
  resize(440, 430);
}

void ShowSystemInfo(QWidget* parent) {
  // The cursor is restored before the dialog opens, so the wait cursor covers only the collection.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SystemFacts facts = CollectSystemFacts(true);
  QApplication::restoreOverrideCursor();
  CSystemInfoDlg dlg(parent, std::move(facts));
  DoModalWithDialogFont(&dlg);
}

}  // namespace qv

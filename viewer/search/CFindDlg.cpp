// The search dialog: its controls, their enabling and the exchange of the fields with
// a SearchProfile. The run, the list and the commands live in CFindDlgRun.cpp.
#include "viewer/search/CFindDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include "catalogue/Profile.h"
#include "catalogue/ViewerSettings.h"
#include "platform/Messages.h"
#include "viewer/app/DialogFont.h"
#include "viewer/app/ProfileLists.h"
#include "viewer/app/QtText.h"
#include "viewer/app/WindowPlacement.h"
#include "viewer/browse/CSortHeader.h"
#include "viewer/browse/IconLists.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/search/CFindSink.h"
#include "viewer/search/CResultListModel.h"
#include "viewer/search/MaskGroupMenu.h"

namespace qv {
namespace {

// Every value the dialog stores lives under this one section: kind, similar words, duplicate bits,
// window position, column widths and both combo histories. CFindDlgRun.cpp declares the same text,
// so both must change together or the settings split.
constexpr char kSection[] = "Search";
// ReadFields rejects a rating above this bound, and the bound is also shown as the %2 of its range
// message.
constexpr uint32_t kMaxRating = 5;
// Validation texts of the fields.
constexpr uint32_t kMsgIntRange = 61716;   // "... mezi %1 a %2."
constexpr uint32_t kMsgUnsigned = 61719;   // "Prosím zapište kladné číslo."
constexpr uint32_t kMsgTextLength = 61720; // "Prosím zapište nejvýše %1 znaků."

// The literals in this file hold accented letters in UTF-8, so they are decoded explicitly rather
// than left to an implicit conversion.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Names a control by its number (tests find controls by it).
template <typename T>
T* Control(int id, T* control) {
  // The object name is the decimal id, so id 1034 gives "1034"; the dialog itself is named "130"
  // the same way in the constructor.
  control->setObjectName(QString::number(id));
  return control;
}

// Check, Radio and Button create the control as a child of `parent`, so Qt deletes it with the
// dialog.
QCheckBox* Check(QWidget* parent, int id, const char* text) {
  return Control(id, new QCheckBox(Utf8(text), parent));
}

QRadioButton* Radio(QWidget* parent, int id, const char* text) {
  return Control(id, new QRadioButton(Utf8(text), parent));
}

QPushButton* Button(QWidget* parent, int id, const QString& text) {
  return Control(id, new QPushButton(text, parent));
}

QComboBox* OperatorList(QWidget* parent, int id) {
  auto* combo = Control(id, new QComboBox(parent));
  for (int op = kOpGreater; op <= kOpLess; ++op) combo->addItem(FromAnsi(SearchOpText(op)), op);
  combo->setCurrentIndex(kOpEqual);
  return combo;
}

QLineEdit* Edit(QWidget* parent, int id, bool digitsOnly) {
  auto* edit = Control(id, new QLineEdit(parent));
  // The pattern also accepts an empty text. ReadFields therefore still checks toULongLong's ok
  // flag: an empty size field with its test checked fails with the unsigned-number message.
  if (digitsOnly)
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
  return edit;
}

// A placed control: x, y, width, height in pixels of the initial layout.
void Place(QWidget* w, int x, int y, int width, int height) { w->setGeometry(x, y, width, height); }

// A text field's message: the text replaced for %1 and %2.
void ShowFieldMessage(uint32_t id, const QString& a, const QString& b = {}) {
  // For the range message with a = "0" and b = "5", "%1" becomes 0 and "%2" becomes 5; a message
  // without placeholders is shown unchanged.
  QString text = QStr(id);
  text.replace(QStringLiteral("%1"), a).replace(QStringLiteral("%2"), b);
  ShowMessageText(id, ToAnsi(text), MsgButtons::Ok, MsgIcon::Warning);
}

// The registry's kind, similar-words flag and duplicate bits, out-of-range values
// replaced by their defaults.
int StoredKind() {
  // The stored value is read as signed, so a huge unsigned value becomes negative; both that and
  // anything above 2 fall back to kind 0.
  const int32_t kind = int32_t(GetProfileInt(kSection, "Filter", 0));
  return kind < 0 || kind > 2 ? 0 : kind;
}

int StoredDuplicates() {
  // A missing value and a value above 7 (bits outside the three flags) give 6, as does a value
  // that has neither grouping bit.
  const uint32_t bits = GetProfileInt(kSection, "Duplicate Files", 6);
  if (bits > 7 || (bits & (kDuplicatesSameName | kDuplicatesSameSize)) == 0) return 6;
  return int(bits);
}

}  // namespace

CFindDlg::CFindDlg(CMainFrame* main) : CAnchorDialog(main), m_main(main) {
  setObjectName(QStringLiteral("130"));
  setWindowTitle(Utf8("Hledat soubory / složky"));
  setWindowFlag(Qt::Window);
  setWindowIcon(ListIcon(kIconDatabase));
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  if (DialogFontEnabled()) setFont(DialogFont());
  // The model is made before the sink, which receives the model's row store, and before BuildList,
  // which sets the model on the table.
  m_model = new CResultListModel(this);
  m_sink = std::make_unique<CFindSink>(&m_model->Rows());
  m_worker = std::make_unique<CSearchWorker>();
  BuildControls();
  BuildList();
  ConnectEnabling();
  // Rows are taken often, so listing them keeps pace with the worker instead of
  // following it at the end; each take is cheap (the batches are moved). Each turn that
  // lists rows also repaints the list (its visible cells' texts, the scroll bar): at 50 ms
  // that costs a few per cent of a core, and the run's end lists at most 50 ms of rows.
  m_timer = new QTimer(this);
  // The timer runs only during a search: StartSearch starts it and Drain stops it once the worker
  // has finished.
  m_timer->setInterval(50);
  connect(m_timer, &QTimer::timeout, this, [this] { Drain(); });
  // The end of a run is listed at once, not at the timer's next beat.
  m_sink->SetOnEnded([this] {
    // The call is queued, so Drain runs later from the dialog thread's event loop, whichever
    // thread invokes the callback.
    QMetaObject::invokeMethod(
        this, [this] { Drain(); }, Qt::QueuedConnection);
  });

  // Scope -1 leaves every scope radio unchecked until UpdateScopes picks one; the rating value 1
  // only fills the field, because its test box starts off.
  SearchProfile fields;
  fields.kind = StoredKind();
  fields.similar = GetProfileInt(kSection, "Similar Words", 0) != 0 ? 1 : 0;
  fields.duplicates = StoredDuplicates();
  fields.rating = 1;
  fields.scope = -1;
  fields.sizeOp = fields.ratingOp = fields.dateOp = fields.timeOp = kOpEqual;
  LoadComboHistory(m_what, kSection, "File");
  LoadComboHistory(m_comment, kSection, "Find in comments");
  // ShowFields overwrites both edit texts with the empty profile texts, so the texts that loading
  // the histories put there are saved here and restored just after it.
  const QString what = m_what->currentText(), comment = m_comment->currentText();
  ShowFields(fields);
  m_what->setEditText(what);
  m_comment->setEditText(comment);
  m_status->clear();
  m_count->setText(QStringLiteral("0"));
  // This binds the dialog to the active catalogue window and schedules UpdateScopes.
  // UpdateEnabling(false) runs last so no date or time is filled in at startup.
  FollowActiveWindow();
  UpdateEnabling(false);
}

// The main frame's pointer to the dialog forgets it by itself (a QPointer).
CFindDlg::~CFindDlg() { m_worker.reset(); }  // stops and joins a run still going

void CFindDlg::BuildControls() {
  auto* whatLabel = new QLabel(Utf8("&Hledat:"), this);
  // NoInsert keeps Enter from adding the text to the drop-down list; the history is written by
  // SaveComboHistory when a search starts.
  m_what = Control(1034, new QComboBox(this));
  m_what->setEditable(true);
  m_what->setInsertPolicy(QComboBox::NoInsert);
  // The buddy makes the label's mnemonic move the focus into the combo box.
  whatLabel->setBuddy(m_what);
  m_groups = Button(this, 1276, QStringLiteral(">"));
  Place(whatLabel, 10, 12, 80, 22);
  Place(m_what, 90, 10, 542, 24);
  Place(m_groups, 638, 10, 28, 24);
  // The text combo widens with the dialog while the ">" button keeps its distance from the right
  // edge.
  AddAnchor(m_what, kAnchorWidth);
  AddAnchor(m_groups, kAnchorRight);

  // These three are the only radios whose parent is the dialog itself, so Qt's auto-exclusivity
  // groups them apart from the scope radios inside the group box.
  m_kind[0] = Radio(this, 1200, "Wildcards (*,?)");
  m_kind[1] = Radio(this, 1201, "Část jména");
  m_kind[2] = Radio(this, 1204, "Regulární výraz");
  m_similar = Check(this, 1321, "~");
  Place(m_kind[0], 90, 40, 130, 22);
  Place(m_kind[1], 225, 40, 100, 22);
  Place(m_similar, 325, 40, 40, 22);
  Place(m_kind[2], 370, 40, 140, 22);

  m_dupOnly = Check(this, 1323, "Hledat pouze duplicitní soubory:");
  m_dupName = Check(this, 1324, "stejné jméno");
  m_dupSize = Check(this, 1325, "stejná velikost");
  Place(m_dupOnly, 10, 66, 240, 22);
  Place(m_dupName, 255, 66, 120, 22);
  Place(m_dupSize, 380, 66, 140, 22);

  m_inComments = Check(this, 1245, "Hledat uv&nitř komentářů:");
  m_inContents = Check(this, 1246, "Uvn&itř zahrn. obsahů souborů:");
  m_comment = Control(1035, new QComboBox(this));
  m_comment->setEditable(true);
  m_comment->setInsertPolicy(QComboBox::NoInsert);
  Place(m_inComments, 10, 92, 220, 22);
  Place(m_inContents, 235, 92, 260, 22);
  Place(m_comment, 10, 116, 656, 24);
  AddAnchor(m_comment, kAnchorWidth);

  auto* where = new QGroupBox(Utf8("Kde hledat"), this);
  Place(where, 10, 146, 656, 48);
  // These coordinates are relative to the group box: x runs 8, 168, 328, 488 for i = 0..3.
  m_scope[0] = Radio(where, 1027, "Ve zvol. jednotkách");
  m_scope[1] = Radio(where, 1028, "V celé databázi");
  m_scope[2] = Radio(where, 1033, "Ve zvol. kategorii");
  m_scope[3] = Radio(where, 1036, "Ve všech kategoriích");
  for (int i = 0; i < 4; ++i) Place(m_scope[i], 8 + i * 160, 20, 158, 22);

  m_sizeTest = Check(this, 1018, "&Velikost:");
  m_sizeOp = OperatorList(this, 1022);
  m_size = Edit(this, 1021, true);
  m_ratingTest = Check(this, 1029, "&Známka:");
  m_ratingOp = OperatorList(this, 1031);
  m_rating = Edit(this, 1032, true);
  m_dateTest = Check(this, 1019, "&Datum:");
  m_dateOp = OperatorList(this, 1024);
  m_date = Edit(this, 1023, false);
  m_timeTest = Check(this, 1020, "&Čas:");
  m_timeOp = OperatorList(this, 1026);
  m_time = Edit(this, 1025, false);
  struct Test {
    QCheckBox* check;
    QComboBox* op;
    QLineEdit* edit;
    const char* hint;
  } tests[] = {{m_sizeTest, m_sizeOp, m_size, "bytů"},
               {m_ratingTest, m_ratingOp, m_rating, "0..5"},
               {m_dateTest, m_dateOp, m_date, "dd.mm.rrrr"},
               {m_timeTest, m_timeOp, m_time, "hh:mm:ss"}};
  for (int i = 0; i < 4; ++i) {
    // Two columns and two rows: i = 0 is at (10, 202), 1 at (344, 202), 2 at (10, 230) and 3 at
    // (344, 230).
    const int x = 10 + (i % 2) * 334, y = 202 + (i / 2) * 28;
    Place(tests[i].check, x, y, 90, 24);
    Place(tests[i].op, x + 92, y, 52, 24);
    Place(tests[i].edit, x + 148, y, 90, 24);
    // The hint label has no id; the dialog owns it and nothing refers to it again.
    Place(new QLabel(Utf8(tests[i].hint), this), x + 242, y, 84, 24);
  }

  m_attrTest = Check(this, 1017, "Pouze s těmito atributy");
  Place(m_attrTest, 10, 260, 180, 22);
  const struct {
    int id;
    const char* text;
  } attrs[6] = {{1012, "&A"}, {1013, "&R"}, {1014, "&H"}, {1015, "&S"}, {1030, "&C"}, {1016, "&D"}};
  for (int i = 0; i < 6; ++i) {
    m_attr[i] = Check(this, attrs[i].id, attrs[i].text);
    Place(m_attr[i], 195 + i * 44, 260, 42, 22);
  }
  m_inverse = Check(this, 1202, "&Inverzní");
  m_findInFound = Check(this, 1207, "Hledat v již na&lezených");
  Place(m_inverse, 10, 286, 120, 22);
  Place(m_findInFound, 135, 286, 200, 22);
  auto* found = new QLabel(Utf8("Nalezeno:"), this);
  // Apply sets this count from the worker's updates, and ClearList resets it to 0.
  m_count = Control(1203, new QLabel(this));
  Place(found, 345, 286, 70, 22);
  Place(m_count, 415, 286, 100, 22);

  m_status = Control(1044, new QLabel(this));
  m_progress = Control(1039, new QProgressBar(this));
  // Apply sets the value from the run's progress, so the range must match the values the worker
  // reports.
  m_progress->setRange(0, 100);
  m_progress->setValue(0);
  m_progress->setTextVisible(false);
  // Default button: Enter starts a search. StartSearch swaps the text to the stop text, and Apply
  // may set it again from the run.
  m_search = Button(this, 1, QStr(kStrSearchButton));
  m_search->setDefault(true);
  m_show = Button(this, 3, Utf8("Ukázat soubor"));
  m_export = Button(this, 1282, Utf8("E&xport nalezených souborů..."));
  m_saveProfile = Button(this, 1283, Utf8("&Uložit hledání..."));
  m_loadProfile = Button(this, 1284, Utf8("Načís&t hledání..."));
  Place(m_status, 10, 516, 656, 20);
  Place(m_progress, 10, 542, 200, 18);
  Place(m_export, 10, 566, 200, 28);
  Place(m_search, 216, 566, 100, 28);
  Place(m_show, 320, 566, 110, 28);
  Place(m_saveProfile, 434, 566, 114, 28);
  Place(m_loadProfile, 552, 566, 114, 28);
  AddAnchor(m_status, kAnchorBottom);
  // Bottom-anchored controls move with the lower edge; the progress bar also widens.
  AddAnchor(m_progress, kAnchorBottom | kAnchorWidth);
  AddAnchor(m_export, kAnchorBottom);
  for (QPushButton* b : {m_search, m_show, m_saveProfile, m_loadProfile})
    AddAnchor(b, kAnchorRight | kAnchorBottom);
  // 676 x 604 leaves a 10-pixel margin right of the widest rows, which end at x = 666.
  resize(676, 604);

  connect(m_search, &QPushButton::clicked, this, [this] { OnSearchButton(); });
  connect(m_show, &QPushButton::clicked, this, [this] { ShowResult(); });
  connect(m_export, &QPushButton::clicked, this, [this] { ExportResults(); });
  connect(m_saveProfile, &QPushButton::clicked, this, [this] { SaveProfile(); });
  connect(m_loadProfile, &QPushButton::clicked, this, [this] { LoadProfile(); });
  connect(m_groups, &QPushButton::clicked, this, [this] {
    // The menu hands the chosen mask group to UseMaskGroup, which replaces the search text and the
    // kind.
    PopupMaskGroups(this, m_groups, [this](const MaskGroup& g) { UseMaskGroup(g); });
  });
}

void CFindDlg::BuildList() {
  // A table, not a tree: a tree lays out every row again on each insertion and each
  // sort, which a list of a million rows feels; a table's rows of one fixed height cost
  // nothing until they are painted.
  m_list = Control(1008, new QTableView(this));
  // The custom header replaces the default one; its section clicks reach OnHeaderClicked, which
  // sorts unless a run is going.
  auto* header = new CSortHeader(m_list);
  m_list->setHorizontalHeader(header);
  m_list->setModel(m_model);
  m_list->setShowGrid(false);
  m_list->setWordWrap(false);
  // Without tab navigation, Tab leaves the table for the next control instead of moving between
  // cells.
  m_list->setTabKeyNavigation(false);
  m_list->setCornerButtonEnabled(false);
  QHeaderView* rows = m_list->verticalHeader();
  rows->hide();
  // Fixed mode with equal minimum and default sizes keeps every row at one height, which the
  // table's cheap layout relies on.
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // With a font 15 pixels high and 16-pixel small icons, each row is 20 pixels.
  const int rowHeight =
      std::max(m_list->fontMetrics().height(), style()->pixelMetric(QStyle::PM_SmallIconSize)) + 4;
  rows->setMinimumSectionSize(rowHeight);
  rows->setDefaultSectionSize(rowHeight);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setSectionsMovable(false);
  header->setStretchLastSection(false);
  for (int c = 0; c < kResultColumns; ++c)
    m_list->setColumnWidth(c, header->DefaultSectionWidth(c, ResultColumnWidth(c)));
  LoadColumnWidths(header, kSection, "h");
  Place(m_list, 10, 312, 656, 198);
  AddAnchor(m_list, kAnchorWidth | kAnchorHeight);
  // With one-click activation a single click shows the row; the double-click connection below
  // stays in force either way.
  if (Settings().oneClickActivate) {
    m_list->setMouseTracking(true);
    connect(m_list, &QTableView::clicked, this, [this] { ShowResult(); });
  }
  connect(header, &QHeaderView::sectionClicked, this, [this](int c) { OnHeaderClicked(c); });
  connect(m_list, &QTableView::doubleClicked, this, [this] { ShowResult(); });
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateButtons(); });
  // Key presses reach the table itself, but mouse events reach its viewport, so both are filtered:
  // Space shows a row and a right double click shows it as a volume row.
  m_list->installEventFilter(this);
  m_list->viewport()->installEventFilter(this);
}

void CFindDlg::ConnectEnabling() {
  for (QAbstractButton* b :
       std::initializer_list<QAbstractButton*>{m_attrTest, m_sizeTest, m_ratingTest, m_inComments,
                                               m_inContents, m_dupOnly, m_kind[0], m_kind[1],
                                               m_kind[2]})
    connect(b, &QAbstractButton::toggled, this, [this] { UpdateEnabling(false); });
  // The date and time checks also fill an empty field with today's date or the time.
  connect(m_dateTest, &QAbstractButton::toggled, this, [this] { UpdateEnabling(true); });
  connect(m_timeTest, &QAbstractButton::toggled, this, [this] { UpdateEnabling(true); });
  // One of "same name" and "same size" stays checked: without either every file
  // would form one group.
  connect(m_dupName, &QAbstractButton::toggled, this, [this](bool on) {
    // Checking the other box emits its own toggled with on = true, which changes nothing further,
    // so the two handlers cannot loop.
    if (!on && !m_dupSize->isChecked()) m_dupSize->setChecked(true);
  });
  connect(m_dupSize, &QAbstractButton::toggled, this, [this](bool on) {
    if (!on && !m_dupName->isChecked()) m_dupName->setChecked(true);
  });
}

void CFindDlg::UpdateEnabling(bool fill) {
  const bool attrs = m_attrTest->isChecked();
  for (QCheckBox* a : m_attr) a->setEnabled(attrs);
  m_sizeOp->setEnabled(m_sizeTest->isChecked());
  m_size->setEnabled(m_sizeTest->isChecked());
  m_ratingOp->setEnabled(m_ratingTest->isChecked());
  m_rating->setEnabled(m_ratingTest->isChecked());
  m_dateOp->setEnabled(m_dateTest->isChecked());
  m_date->setEnabled(m_dateTest->isChecked());
  m_timeOp->setEnabled(m_timeTest->isChecked());
  m_time->setEnabled(m_timeTest->isChecked());
  // Only an empty field is filled: the date as two-digit day and month with the full year, the
  // time as two digits each for hours, minutes and seconds.
  if (fill) {
    const QDateTime now = QDateTime::currentDateTime();
    if (m_dateTest->isChecked() && m_date->text().isEmpty())
      m_date->setText(QString::fromStdString(Format("%02u.%02u.%u", unsigned(now.date().day()),
                                                    unsigned(now.date().month()),
                                                    unsigned(now.date().year()))));
    if (m_timeTest->isChecked() && m_time->text().isEmpty())
      m_time->setText(QString::fromStdString(Format("%02u:%02u:%02u", unsigned(now.time().hour()),
                                                    unsigned(now.time().minute()),
                                                    unsigned(now.time().second()))));
  }
  // Comment text is used by both the comment search and the contents search.
  m_comment->setEnabled(m_inComments->isChecked() || m_inContents->isChecked());
  // Similar words apply only to the part-of-name kind.
  m_similar->setEnabled(m_kind[kPatternPart]->isChecked());
  m_dupName->setEnabled(m_dupOnly->isChecked());
  m_dupSize->setEnabled(m_dupOnly->isChecked());
}

void CFindDlg::UpdateButtons() {
  const bool haveDoc = m_doc != nullptr;
  // A search needs a document. Show also needs a selected row.
  m_search->setEnabled(haveDoc);
  m_show->setEnabled(haveDoc && m_list->selectionModel()->hasSelection());
  // m_scopes comes from UpdateScopes; after the document closes it is a default ScopeChoice.
  for (int i = 0; i < 4; ++i) m_scope[i]->setEnabled(m_scopes.available[size_t(i)]);
}

int CFindDlg::CheckedScope() const {
  for (int i = 0; i < 4; ++i)
    if (m_scope[i]->isChecked()) return i;
  // Returns -1 when ShowFields left every scope radio unchecked.
  return -1;
}

bool CFindDlg::ReadFields(SearchProfile* f) {
  const QString what = m_what->currentText(), comment = m_comment->currentText();
  // Text lengths are checked first. When both texts are too long, the message gives the
  // search-text limit and the focus goes to the search field.
  if (size_t(what.size()) > kMaxSearchText || size_t(comment.size()) > kMaxCommentText) {
    const bool first = size_t(what.size()) > kMaxSearchText;
    ShowFieldMessage(kMsgTextLength,
                     QString::number(first ? kMaxSearchText : kMaxCommentText));
    (first ? m_what : m_comment)->setFocus();
    return false;
  }
  bool ok = true;
  const qulonglong size = m_size->text().toULongLong(&ok);
  // The size is checked only while enabled, that is while its test box is checked. Empty text
  // fails the ok flag, and "4294967296" is too large for 32 bits.
  if (m_size->isEnabled() && (!ok || size > 0xFFFFFFFFull)) {
    ShowFieldMessage(kMsgUnsigned, {});
    m_size->setFocus();
    return false;
  }
  const qulonglong rating = m_rating->text().toULongLong(&ok);
  if (m_rating->isEnabled() && (!ok || rating > kMaxRating)) {
    // "7" parses but exceeds 5, giving the range message "0".."5"; text that does not parse gives
    // the unsigned-number message.
    ShowFieldMessage(ok ? kMsgIntRange : kMsgUnsigned, QStringLiteral("0"),
                     QString::number(kMaxRating));
    m_rating->setFocus();
    return false;
  }
  // Every field is stored even when its test is off, so a saved profile keeps the values of
  // disabled fields.
  f->what = ToAnsi(what);
  f->whatComm = ToAnsi(comment);
  f->searchComments = m_inComments->isChecked();
  f->searchContents = m_inContents->isChecked();
  // Regular expression wins over part of name, and wildcards are the fallback.
  f->kind = m_kind[2]->isChecked() ? 2 : m_kind[1]->isChecked() ? 1 : 0;
  f->scope = CheckedScope();
  f->inverse = m_inverse->isChecked();
  f->findInFound = m_findInFound->isChecked();
  f->attribs = m_attrTest->isChecked();
  f->attrArchive = m_attr[0]->isChecked();
  f->attrReadOnly = m_attr[1]->isChecked();
  f->attrHidden = m_attr[2]->isChecked();
  f->attrSystem = m_attr[3]->isChecked();
  f->attrCompressed = m_attr[4]->isChecked();
  f->attrFolder = m_attr[5]->isChecked();
  f->sizeTest = m_sizeTest->isChecked();
  f->size = uint32_t(m_size->text().toULongLong());
  // Operators are stored as list positions, matching the order OperatorList built.
  f->sizeOp = m_sizeOp->currentIndex();
  f->ratingTest = m_ratingTest->isChecked();
  f->rating = int32_t(m_rating->text().toUInt());
  f->ratingOp = m_ratingOp->currentIndex();
  f->dateTest = m_dateTest->isChecked();
  f->dateOp = m_dateOp->currentIndex();
  f->date = ToAnsi(m_date->text());
  f->timeTest = m_timeTest->isChecked();
  f->timeOp = m_timeOp->currentIndex();
  f->time = ToAnsi(m_time->text());
  f->similar = m_similar->isChecked();
  f->duplicates = int32_t(DuplicateBits());
  return true;
}

void CFindDlg::ShowFields(const SearchProfile& f) {
  // Values from a hand-edited file outside their range take the defaults.
  auto op = [](int32_t v) { return v >= kOpGreater && v <= kOpLess ? int(v) : int(kOpEqual); };
  m_what->setEditText(FromAnsi(f.what));
  m_comment->setEditText(FromAnsi(f.whatComm));
  m_inComments->setChecked(f.searchComments != 0);
  m_inContents->setChecked(f.searchContents != 0);
  // An unknown kind checks wildcards; the auto-exclusive group then unchecks the other kinds.
  m_kind[f.kind >= 0 && f.kind <= 2 ? f.kind : 0]->setChecked(true);
  const int scope = f.scope >= 0 && f.scope <= 3 ? f.scope : -1;
  for (int i = 0; i < 4; ++i) {
    // A checked auto-exclusive radio ignores setChecked(false), so exclusivity is off while the
    // radios are set.
    m_scope[i]->setAutoExclusive(false);  // -1: no radio checked
    m_scope[i]->setChecked(i == scope);
    m_scope[i]->setAutoExclusive(true);
  }
  m_inverse->setChecked(f.inverse != 0);
  m_findInFound->setChecked(f.findInFound != 0);
  m_attrTest->setChecked(f.attribs != 0);
  m_attr[0]->setChecked(f.attrArchive != 0);
  m_attr[1]->setChecked(f.attrReadOnly != 0);
  m_attr[2]->setChecked(f.attrHidden != 0);
  m_attr[3]->setChecked(f.attrSystem != 0);
  m_attr[4]->setChecked(f.attrCompressed != 0);
  m_attr[5]->setChecked(f.attrFolder != 0);
  m_sizeTest->setChecked(f.sizeTest != 0);
  m_size->setText(QString::number(f.size));
  m_sizeOp->setCurrentIndex(op(f.sizeOp));
  m_ratingTest->setChecked(f.ratingTest != 0);
  // A rating out of range stays visible: reading the fields refuses it with a message.
  m_rating->setText(QString::number(f.rating < 0 ? 0 : f.rating));
  m_ratingOp->setCurrentIndex(op(f.ratingOp));
  m_dateTest->setChecked(f.dateTest != 0);
  // Checking the date box can fill in today's date through UpdateEnabling(true), so the profile's
  // date is written after the box and replaces it.
  m_dateOp->setCurrentIndex(op(f.dateOp));
  m_date->setText(FromAnsi(f.date));
  m_timeTest->setChecked(f.timeTest != 0);
  m_timeOp->setCurrentIndex(op(f.timeOp));
  m_time->setText(FromAnsi(f.time));
  m_similar->setChecked(f.similar != 0);
  const int bits = f.duplicates;
  m_dupOnly->setChecked((bits & kDuplicatesOnly) != 0);
  // Without a grouping bit (a profile keeps none) both are checked.
  const bool anyKey = (bits & (kDuplicatesSameName | kDuplicatesSameSize)) != 0;
  // A grouping bit that is present keeps its box checked; a profile with no grouping bit checks
  // both.
  m_dupName->setChecked(!anyKey || (bits & kDuplicatesSameName) != 0);
  m_dupSize->setChecked(!anyKey || (bits & kDuplicatesSameSize) != 0);
  // toggled fires only on a change, so an unchanged box would leave its controls' enabling stale;
  // this call sets them all.
  UpdateEnabling(false);
}

void CFindDlg::UseMaskGroup(const MaskGroup& group) {
  m_what->setEditText(FromAnsi(group.masks));
  // An out-of-range kind in the group falls back to wildcards, as in ShowFields.
  m_kind[group.kind >= 0 && group.kind <= 2 ? group.kind : 0]->setChecked(true);
}

uint32_t CFindDlg::DuplicateBits() const {
  // Both ReadFields and SaveState use these bits, and StoredDuplicates reads them back at the next
  // opening.
  return (m_dupOnly->isChecked() ? uint32_t(kDuplicatesOnly) : 0u) |
         (m_dupName->isChecked() ? uint32_t(kDuplicatesSameName) : 0u) |
         (m_dupSize->isChecked() ? uint32_t(kDuplicatesSameSize) : 0u);
}

void CFindDlg::SaveState() {
  // closeEvent calls this, and it writes the keys StoredKind and StoredDuplicates read in the
  // constructor.
  WriteProfileInt(kSection, "Filter", m_kind[2]->isChecked() ? 2 : m_kind[1]->isChecked() ? 1 : 0);
  WriteProfileInt(kSection, "Similar Words", m_similar->isChecked() ? 1 : 0);
  WriteProfileInt(kSection, "Duplicate Files", DuplicateBits());
  SaveWindowPlacement(this, kSection, "Window Position");
  SaveColumnWidths(m_list->horizontalHeader(), kSection, "h");
}

CFindDlg* OpenFindDialog(CMainFrame* main) {
  // There is one dialog per main frame: an open one is restored from minimized, raised and
  // activated instead of creating a second.
  if (CFindDlg* open = main->FindDialog()) {
    open->showNormal();
    open->raise();
    open->activateWindow();
    return open;
  }
  // WA_DeleteOnClose set in the constructor makes the dialog delete itself on close, and
  // closeEvent clears the main frame's pointer.
  auto* dialog = new CFindDlg(main);
  main->SetFindDialog(dialog);
  if (!RestoreWindowPlacement(dialog, kSection, "Window Position")) dialog->show();
  dialog->raise();
  dialog->activateWindow();
  // This runs after SetFindDialog, so the main frame's actions see the open dialog.
  main->UpdateActions();
  return dialog;
}

}  // namespace qv

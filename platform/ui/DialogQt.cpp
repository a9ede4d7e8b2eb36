// The Qt Widgets side of DialogBox: every control of the template becomes a widget
// whose objectName is its number; clicks go through CDialogRun::HandleCommand.
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>

#include "platform/ui/DialogRun.h"
#include "platform/ui/UiApp.h"

namespace qv::ui::detail {
namespace {

// The Qt window of a dialog; it routes rejection to the run instead of closing, so onCancel can
// keep the dialog open.
class CQtDialogWindow : public QDialog {
 public:
  CQtDialogWindow(QWidget* parent, CDialogRun* run) : QDialog(parent), m_run(run) {}
  // Escape and the close button are Cancel.
  void reject() override { m_run->HandleCommand(kIdCancel); }

 private:
  // Not owned; it is the CQtDialog that owns this window.
  CDialogRun* m_run;
};

// A dialog run backed by real widgets: each accessor finds the widget by its objectName and reads
// or writes it through the matching Qt class.
class CQtDialog : public CDialogRun {
 public:
  CQtDialog(Window owner, const DialogTemplate& dialog, const DialogCallbacks& callbacks);

  bool Has(int id) const override { return Widget(id) != nullptr; }
  std::string Text(int id) const override;
  void SetText(int id, std::string_view ansi) override;
  bool Checked(int id) const override;
  void SetChecked(int id, bool checked) override;
  int Value(int id) const override;
  void SetValue(int id, int value) override;
  void SetEnabled(int id, bool enabled) override;
  bool Enabled(int id) const override;
  bool Press(int id) override;
  Window Owner() const override { return m_window.get(); }
  void SetFocus(int id) override;
  int Focus() const override;
  PixelSize PictureSize(int id) const override;

  // Runs the modal loop and returns the code given to done, or 0 when the window closed another
  // way.
  int Exec() { return m_window->exec(); }

 protected:
  // Records the code before closing the window with it, so Ended() and the result of exec agree.
  void End(int code) override {
    CDialogRun::End(code);
    m_window->done(code);
  }

 private:
  QWidget* Widget(int id) const;
  QWidget* Create(const ControlTemplate& t, QButtonGroup* group);
  QWidget* CreateEdit(const ControlTemplate& t);

  // Owns the window, which as Qt parent owns every widget and button group the constructor
  // creates.
  std::unique_ptr<CQtDialogWindow> m_window;
};

CQtDialog::CQtDialog(Window owner, const DialogTemplate& dialog, const DialogCallbacks& callbacks)
    : CDialogRun(dialog, callbacks),
      m_window(std::make_unique<CQtDialogWindow>(AsWidget(owner), this)) {
  m_window->setObjectName(QString::number(dialog.id));
  m_window->setWindowTitle(FromAnsi(dialog.caption));
  QFontMetrics fm(m_window->font());
  // Dialog units to pixels: with an average character width of 8 and a height of 16, ux = 2 and uy
  // = 2, so a 200 x 100 unit dialog becomes 400 x 200 pixels.
  const double ux = fm.averageCharWidth() / 4.0, uy = fm.height() / 8.0;
  m_window->setFixedSize(int(dialog.width * ux), int(dialog.height * uy));
  std::map<size_t, int> groups = RadioGroups();
  std::map<int, QButtonGroup*> qtGroups;
  for (size_t i = 0; i < dialog.controls.size(); ++i) {
    const ControlTemplate& t = dialog.controls[i];
    QButtonGroup* group = nullptr;
    if (auto g = groups.find(i); g != groups.end()) {
      // One QButtonGroup per radio group number, created on first use; the group makes its radios
      // exclusive, following the same grouping as the model.
      QButtonGroup*& slot = qtGroups[g->second];
      if (!slot) slot = new QButtonGroup(m_window.get());
      group = slot;
    }
    QWidget* w = Create(t, group);
    // Unnumbered controls get an empty name, so Widget never finds them.
    w->setObjectName(t.id == kIdStatic ? QString() : QString::number(t.id));
    w->setGeometry(int(t.x * ux), int(t.y * uy), int(t.width * ux), int(t.height * uy));
    // The template places the control; a picture is then resized to its pixmap, keeping its top
    // left corner.
    if (t.kind == ControlKind::Picture) w->resize(w->sizeHint());  // the picture's own size
  }
}

QWidget* CQtDialog::CreateEdit(const ControlTemplate& t) {
  QWidget* parent = m_window.get();
  if (t.kind == ControlKind::MultiLineEdit) {
    auto* e = new QPlainTextEdit(FromAnsi(t.text), parent);
    e->setReadOnly(t.readOnly);
    return e;
  }
  auto* e = new QLineEdit(FromAnsi(t.text), parent);
  // Caps typed characters; 0 leaves Qt's default.
  if (t.limit > 0) e->setMaxLength(t.limit);
  if (t.password) e->setEchoMode(QLineEdit::Password);
  if (t.digitsOnly) {
    // The validator is parented to the edit, which deletes it; the pattern allows only digits and
    // an empty text.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
  }
  e->setReadOnly(t.readOnly);
  return e;
}

QWidget* CQtDialog::Create(const ControlTemplate& t, QButtonGroup* group) {
  QWidget* parent = m_window.get();
  const QString text = FromAnsi(t.text);
  const int id = t.id;
  switch (t.kind) {
    case ControlKind::Static:
      return new QLabel(text, parent);
    case ControlKind::Picture: {
      auto* picture = new QLabel(parent);
      QImage image;
      // Missing or undecodable bytes leave a label without a pixmap.
      if (t.bitmap && t.bitmap->data) image.loadFromData(t.bitmap->data, int(t.bitmap->size));
      if (!image.isNull()) picture->setPixmap(QPixmap::fromImage(image));
      return picture;
    }
    case ControlKind::Edit:
    case ControlKind::MultiLineEdit:
      return CreateEdit(t);
    case ControlKind::GroupBox:
      return new QGroupBox(text, parent);
    case ControlKind::CheckBox:
    case ControlKind::Radio:
    case ControlKind::PushButton: {
      QAbstractButton* b = nullptr;
      if (t.kind == ControlKind::CheckBox) b = new QCheckBox(text, parent);
      if (t.kind == ControlKind::Radio) b = new QRadioButton(text, parent);
      if (t.kind == ControlKind::PushButton) {
        auto* p = new QPushButton(text, parent);
        p->setDefault(t.isDefault);
        // Only the declared default button answers Enter; the others have auto-default off, so
        // gaining focus does not make them default.
        p->setAutoDefault(t.isDefault);
        b = p;
      }
      if (group) group->addButton(b);
      // Every button's click, OK and Cancel included, goes to HandleCommand; a check box or radio
      // has already toggled when clicked fires.
      QObject::connect(b, &QAbstractButton::clicked, [this, id] { HandleCommand(id); });
      return b;
    }
    case ControlKind::Slider: {
      auto* s = new QSlider(Qt::Horizontal, parent);
      s->setRange(t.minimum, t.maximum);
      return s;
    }
    case ControlKind::ListBox: {
      auto* l = new QListWidget(parent);
      for (const std::string& item : t.items) l->addItem(FromAnsi(item));
      return l;
    }
    case ControlKind::ComboBox: {
      auto* c = new QComboBox(parent);
      for (const std::string& item : t.items) c->addItem(FromAnsi(item));
      return c;
    }
  }
  // Every path returns a widget, so the constructor can name and place it without a null check.
  return new QWidget(parent);
}

QWidget* CQtDialog::Widget(int id) const {
  if (id == kIdStatic) return nullptr;
  // Searches only direct children, which are the widgets created with the window as parent.
  return m_window->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

std::string CQtDialog::Text(int id) const {
  QWidget* w = Widget(id);
  // Each widget class is tried in turn; a null or unknown widget falls through to an empty string.
  if (auto* e = qobject_cast<QLineEdit*>(w)) return ToAnsi(e->text());
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return ToAnsi(e->toPlainText());
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return ToAnsi(b->text());
  if (auto* l = qobject_cast<QLabel*>(w)) return ToAnsi(l->text());
  if (auto* g = qobject_cast<QGroupBox*>(w)) return ToAnsi(g->title());
  if (auto* c = qobject_cast<QComboBox*>(w)) return ToAnsi(c->currentText());
  if (auto* l = qobject_cast<QListWidget*>(w)) {
    // A list reads its current item, or empty with none.
    return l->currentItem() ? ToAnsi(l->currentItem()->text()) : std::string();
  }
  return {};
}

void CQtDialog::SetText(int id, std::string_view ansi) {
  QWidget* w = Widget(id);
  const QString text = FromAnsi(ansi);
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->setPlainText(text);
  if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
  if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
  // A combo selects the item with exactly that text; findText gives -1 when none matches, which
  // clears the selection.
  if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(c->findText(text));
}

bool CQtDialog::Checked(int id) const {
  auto* b = qobject_cast<QAbstractButton*>(Widget(id));
  return b && b->isChecked();
}

void CQtDialog::SetChecked(int id, bool checked) {
  if (auto* b = qobject_cast<QAbstractButton*>(Widget(id))) {
    // Push buttons are not checkable, so setting them does nothing.
    if (b->isCheckable()) b->setChecked(checked);
  }
}

int CQtDialog::Value(int id) const {
  QWidget* w = Widget(id);
  if (auto* s = qobject_cast<QSlider*>(w)) return s->value();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentRow();
  return -1;
}

void CQtDialog::SetValue(int id, int value) {
  QWidget* w = Widget(id);
  if (auto* s = qobject_cast<QSlider*>(w)) s->setValue(value);
  // An index at or past the end clears the selection, as -1 does.
  if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(value < c->count() ? value : -1);
  if (auto* l = qobject_cast<QListWidget*>(w)) l->setCurrentRow(value < l->count() ? value : -1);
}

void CQtDialog::SetEnabled(int id, bool enabled) {
  if (QWidget* w = Widget(id)) w->setEnabled(enabled);
}

bool CQtDialog::Enabled(int id) const {
  QWidget* w = Widget(id);
  return w && w->isEnabled();
}

void CQtDialog::SetFocus(int id) {
  if (QWidget* w = Widget(id)) w->setFocus(Qt::OtherFocusReason);
}

int CQtDialog::Focus() const {
  QWidget* w = m_window->focusWidget();
  bool ok = false;
  // The focused widget's name is its number; no focus, or an empty or non-numeric name, gives
  // kIdStatic.
  const int id = w ? w->objectName().toInt(&ok) : 0;
  return ok ? id : kIdStatic;
}

PixelSize CQtDialog::PictureSize(int id) const {
  const ControlTemplate* t = FindTemplate(id);
  auto* label = qobject_cast<QLabel*>(Widget(id));
  if (!t || t->kind != ControlKind::Picture || !label) return {};
  // A label without a pixmap gives a null pixmap, 0 x 0.
  const QPixmap pixmap = label->pixmap();
  return {pixmap.width(), pixmap.height()};
}

bool CQtDialog::Press(int id) {
  // Clicking through Qt fires the same clicked handler a user's click does, so toggling and
  // HandleCommand happen as for the model.
  if (auto* b = qobject_cast<QAbstractButton*>(Widget(id))) {
    b->click();  // does nothing when disabled, like a user's click
  } else if (id == kIdOk || id == kIdCancel) {
    // OK or Cancel without such a button are dispatched directly.
    HandleCommand(id);
  }
  return Ended() != 0;
}

}  // namespace

std::unique_ptr<CDialogRun> MakeQtDialog(Window owner, const DialogTemplate& dialog,
                                         const DialogCallbacks& callbacks) {
  return std::make_unique<CQtDialog>(owner, dialog, callbacks);
}

PixelSize DecodedSize(const BitmapResource* bitmap) {
  // Sizes above INT32_MAX are refused, so the size fits the int-sized byte-array length below.
  if (!bitmap || !bitmap->data || bitmap->size > size_t(INT32_MAX)) return {};
  // fromRawData wraps the bytes without copying, so they must stay valid while the reader runs.
  QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(bitmap->data), qsizetype(bitmap->size));
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer);
  // Asks the image handler for the size without loading the image; an invalid answer gives 0 x 0.
  const QSize size = reader.canRead() ? reader.size() : QSize();
  return size.isValid() ? PixelSize{size.width(), size.height()} : PixelSize{};
}

int ExecQtDialog(CDialogRun& run) {
  // DialogBox reaches this only with a run made by MakeQtDialog, so the cast matches the object's
  // type.
  auto& dialog = static_cast<CQtDialog&>(run);
  int code = dialog.Exec();
  // A recorded end code wins; otherwise a positive exec result is used, and 0, as when the window
  // closed without End, means Cancel.
  return run.Ended() ? run.Ended() : (code > 0 ? code : kIdCancel);
}

}  // namespace qv::ui::detail

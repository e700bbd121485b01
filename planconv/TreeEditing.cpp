// The tree-editing half of the conversion window: the "&Treeview" menu (scrolling and the
// tree's options), editing node texts in place, moving nodes by drag and drop, and the
// hidden panels of the node editor, the search and the node details.
//
// Tessik never writes the planning database: its nodes are neither renamed nor moved (the
// user is told, and the tree stays as it was); only the groups and products of Tessik's own
// item store are.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "core/db/Database.h"
#include "planconv/PlanConversionWindow.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"
#include "ui/window/DatabaseError.h"

namespace kelvane::planconv {

namespace {

// Tells the window when an edit in place begins and what text it ends with; the window
// renames the node itself (store first), so the delegate never writes the text.
class LabelEditDelegate : public QStyledItemDelegate {
 public:
  LabelEditDelegate(QObject* parent, std::function<void()> begin, std::function<void(const QString&)> end)
      : QStyledItemDelegate(parent), begin_(std::move(begin)), end_(std::move(end)) {}

  // Runs before the editor exists, so the window can note the node and its old text first. An edit
  // given up with Escape never reaches setModelData, and the next begin simply replaces what was
  // noted.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    begin_();
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
    // The model is left alone: the committed text goes to EndLabelEdit, which renames the node
    // through the item operations. An editor that is not a line edit would count as an empty text.
    auto* line = qobject_cast<QLineEdit*>(editor);
    end_(line ? line->text() : QString());
  }

 private:
  std::function<void()> begin_;
  std::function<void(const QString&)> end_;
};

const char* const kMoveEvents[] = {"*Move: Home*", "*Move: PgUp*", "*Move: Up*",
                                   "*Move: Down*", "*Move: PgDn*", "*Move: End*"};

}  // namespace

// Builds the controls first and the objects behind them second; the tree, moTree_ and central_
// must exist already. The handlers connected on the way use items_ and actions_, which are made
// near the end, so nothing before that point may set off one of those signals.
void PlanConversionWindow::buildTreeEditing() {
  // ---- the "&Treeview" menu
  mnuPopTree_ = menuBar()->addMenu(QStringLiteral("&Treeview"));
  mnuPopTree_->setObjectName(QStringLiteral("mnuPopTree"));
  const char* const captions[10] = {"&Home",
                                    "&Page Up",
                                    "&Up",
                                    "&Down",
                                    "P&age Down",
                                    "&End",
                                    "-",
                                    "All&ow Drag'n'Drop",
                                    "Allow &Label Edit",
                                    "&Hot Tracking Cursor"};
  // The position in captions is the command number TreeMenu gets: 0 to 5 scroll, 6 is the
  // separator, 7 to 9 are the ticked options, which belong to check boxes 0 to 2.
  for (int i = 0; i < 10; ++i) {
    if (i == 6) {
      mnuTree_[i] = mnuPopTree_->addSeparator();
    } else {
      mnuTree_[i] = mnuPopTree_->addAction(QString::fromLatin1(captions[i]), this, [this, i] { TreeMenu(i); });
      // Qt flips a checkable action's tick on a click by itself; ApplyOption afterwards sets the
      // tick from the check box, so box and menu agree.
      mnuTree_[i]->setCheckable(i >= 7);
    }
    mnuTree_[i]->setObjectName(QStringLiteral("mnuTree%1").arg(i));
  }

  // ---- the hidden controls: options, scroll buttons, panels and event lines
  auto* panels = new QWidget(central_);
  panels->setObjectName(QStringLiteral("treeEditPanels"));
  panels->setGeometry(826, 89, 166, 560);
  const char* const options[4] = {"Allow Drag'n'Drop", "Allow Label Edit", "Hot Tracking Cursor", "Is Product?"};
  // The fourth caption is left for the node editor's box below, which is no tree option. Qt sends
  // clicked for a user's click but not for setChecked, so code that sets a box must call
  // ApplyOption itself.
  for (int i = 0; i < 3; ++i) {
    chkDialog_[i] = new QCheckBox(QString::fromLatin1(options[i]), panels);
    chkDialog_[i]->setGeometry(0, i * 20, 160, 20);
    connect(chkDialog_[i], &QCheckBox::clicked, this, [this, i] { ApplyOption(i); });
  }
  const char* const moves[6] = {"Hm", "PUp", "Up", "Dn", "PDn", "End"};
  for (int i = 0; i < 6; ++i) {
    cmdMove_[i] = new QPushButton(QString::fromLatin1(moves[i]), panels);
    cmdMove_[i]->setGeometry(i * 26, 62, 26, 22);
    connect(cmdMove_[i], &QPushButton::clicked, this, [this, i] { TreeMenu(i); });
  }

  fraAction_ = new QGroupBox(QStringLiteral("Action:"), panels);
  fraAction_->setGeometry(0, 90, 160, 60);
  const char* const actions[6] = {"Add", "Rename", "Move", "Copy", "Delete", "Go"};
  fraDialog_ = new QGroupBox(panels);
  fraDialog_->setGeometry(0, 155, 160, 150);
  // Indices 0 to 4 match the dialog modes that treeEditFilter has prompts for; 5 is the Go button,
  // which sits beside the entries.
  for (int i = 0; i < 6; ++i) {
    cmdDialog_[i] = new QPushButton(QString::fromLatin1(actions[i]), i < 5 ? fraAction_ : fraDialog_);
    if (i < 5) cmdDialog_[i]->setGeometry(4 + (i % 3) * 52, 18 + (i / 3) * 20, 50, 20);
    cmdDialog_[i]->installEventFilter(this);
    connect(cmdDialog_[i], &QPushButton::clicked, this, [this, i] { DialogButton(i); });
  }
  for (int i = 0; i < 2; ++i) {
    lblDialog_[i] = new QLabel(i == 0 ? QStringLiteral("Node Text: ") : QStringLiteral("Parent Node: "), fraDialog_);
    lblDialog_[i]->setGeometry(4, 18 + i * 44, 150, 18);
    txtDialog_[i] = new QLineEdit(fraDialog_);
    txtDialog_[i]->setGeometry(4, 36 + i * 44, 150, 22);
    txtDialog_[i]->installEventFilter(this);
  }
  chkDialog_[3] = new QCheckBox(QString::fromLatin1(options[3]), fraDialog_);
  chkDialog_[3]->setToolTip(QStringLiteral("Is the new node a Group or a Product?"));
  chkDialog_[3]->setGeometry(4, 104, 100, 20);
  cmdDialog_[5]->setGeometry(106, 104, 50, 20);
  lblComments_ = new QLabel(fraDialog_);
  lblComments_->setGeometry(4, 126, 150, 20);

  fraFind_ = new QGroupBox(QStringLiteral("Search:"), panels);
  fraFind_->setGeometry(0, 310, 160, 100);
  new QLabel(QStringLiteral("Find: "), fraFind_);
  txtFind_ = new QLineEdit(fraFind_);
  txtFind_->setGeometry(40, 18, 116, 22);
  txtFind_->installEventFilter(this);
  connect(txtFind_, &QLineEdit::textChanged, this, [this](const QString& text) {
    items_->FindText = text;
    items_->ResetFind();
    cmdFind_[0]->setEnabled(!text.isEmpty());
  });
  for (int i = 0; i < 2; ++i) {
    optFind_[i] = new QRadioButton(i == 0 ? QStringLiteral("Group") : QStringLiteral("Product"), fraFind_);
    optFind_[i]->setGeometry(4 + i * 70, 44, 70, 20);
    connect(optFind_[i], &QRadioButton::clicked, this, [this, i] {
      items_->FindKind = i == 1 ? ItemKind::Product : ItemKind::Group;
      items_->ResetFind();
    });
  }
  // setChecked does not send clicked, so the handler above stays quiet here; items_ has not been
  // made yet.
  optFind_[0]->setChecked(true);
  const char* const finds[3] = {"First", "Next", "Prev"};
  for (int i = 0; i < 3; ++i) {
    cmdFind_[i] = new QPushButton(QString::fromLatin1(finds[i]), fraFind_);
    cmdFind_[i]->setGeometry(4 + i * 52, 68, 50, 22);
    cmdFind_[i]->setEnabled(false);
    connect(cmdFind_[i], &QPushButton::clicked, this, [this, i] { FindButton(i); });
  }

  fraDetail_ = new QGroupBox(QStringLiteral("Selected Node Details:"), panels);
  fraDetail_->setGeometry(0, 415, 160, 110);
  const char* const details[] = {
      "Back Colour: ", "Is Bold: ", "Is Checked: ", "Has Children: ", "Expanded: ", "Fore Colour: ", "Index: ",
      "Key: ",         "Parent: ",  "Root Node:",   "Selected: ",     "Sorted: ",   "Is Visible: "};
  for (int i = 0; i < 13; ++i) {
    auto* caption = new QLabel(QString::fromLatin1(details[i]), fraDetail_);
    caption->setGeometry(4 + (i % 2) * 78, 16 + (i / 2) * 13, 76, 13);
  }
  const char* const events[4] = {"Last Event: ", "", "*Action* Time:", ""};
  for (int i = 0; i < 4; ++i) {
    lblEvent_[i] = new QLabel(QString::fromLatin1(events[i]), panels);
    lblEvent_[i]->setGeometry((i % 2) * 80, 530 + (i / 2) * 18, 80, 18);
  }
  panels->hide();
  for (QWidget* w : {static_cast<QWidget*>(fraAction_), static_cast<QWidget*>(fraDialog_),
                     static_cast<QWidget*>(fraFind_), static_cast<QWidget*>(fraDetail_)})
    w->hide();

  // ---- the node menu (never opened by the window itself)
  mnuPopNode_ = new QMenu(QStringLiteral("PopNode"), this);
  const char* const nodeItems[10] = {"&New", "&Move", "-", "C&ut", "&Copy", "&Paste", "-", "&Delete", "&Rename", "-"};
  for (int i = 0; i < 10; ++i) {
    mnuNode_[i] = nodeItems[i][0] == '-'
                      ? mnuPopNode_->addSeparator()
                      : mnuPopNode_->addAction(QString::fromLatin1(nodeItems[i]), this, [this, i] { NodeMenu(i); });
  }
  mnuNode_[5]->setEnabled(false);

  // ---- the operations behind them
  const EventLines lines{[this](const QString& t) { LogEvent(t); }, [this](double s) { ShowElapsed(s); }};
  const QString storePath = ItemStore::DefaultPath();
  try {
    ItemStore::CreateIfMissing(storePath);
  } catch (const db::DbError&) {
    // The program folder cannot take the store: each change of an item says so when asked.
  }
  // Each of the three is built from the one before, so the order matters: the store, the item
  // operations on it, then the action engine on those.
  store_ = std::make_unique<ItemStore>(storePath);
  items_ = std::make_unique<ItemOperations>(*moTree_, *store_, lines);
  items_->FindButtonsEnabled = [this](bool on) {
    cmdFind_[1]->setEnabled(on);
    cmdFind_[2]->setEnabled(on);
  };
  actions_ = std::make_unique<NodeActionEngine>(*moTree_, *items_, lines);

  // The view does not take ownership of a delegate; the tree as its parent deletes it.
  tvwDialog_->setItemDelegate(new LabelEditDelegate(
      tvwDialog_, [this] { BeginLabelEdit(); }, [this](const QString& text) { EndLabelEdit(text); }));
  // Children of an item node are fetched when it is opened, not in advance. Expanding a node from
  // code sets this off too, as copying a branch does.
  connect(tvwDialog_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
    if (ItemOperations::IsItemNode(node)) items_->LoadChildren(node);
  });
  connect(moTree_.get(), &cTreeView::StartDrag, this, [this](TreeNode*) { LogEvent(QStringLiteral("StartDrag")); });
  // Comes again and again during a drag, so a target with the same text as the last one is passed
  // over. Nodes whose key starts with N get picture 5, the others 8.
  connect(moTree_.get(), &cTreeView::Dragging, this, [this](TreeNode* source, TreeNode* target) {
    if (target->text(0) == lastDragTarget_) return;
    lastDragTarget_ = target->text(0);
    moTree_->setDragPicture(TreeImage(cTreeView::key(source).startsWith(QLatin1Char('N')) ? 5 : 8).pixmap(16));
    LogEvent(QStringLiteral("Dragging"));
  });
  connect(moTree_.get(), &cTreeView::Dropped, this, [this](TreeNode* source, TreeNode* target) {
    LogEvent(QStringLiteral("Dropped"));
    if (!items_->MoveItem(source, target))
      platform::MsgBox(QStringLiteral("Unable to move the selected node."), platform::Buttons::OK,
                       platform::Icon::Exclamation, windowTitle(), 1, this);
  });
  connect(moTree_.get(), &cTreeView::Selected, this, [this](TreeNode* node) { NodeSelected(node); });

  // At start: no dragging, no editing in place, hot tracking on.
  chkDialog_[0]->setChecked(false);
  chkDialog_[1]->setChecked(false);
  chkDialog_[2]->setChecked(true);
  // Setting the boxes sent no signal, so their states are carried to the tree and the menu ticks
  // here.
  for (int i = 0; i < 3; ++i) ApplyOption(i);
}

void PlanConversionWindow::TreeMenu(int item) {
  if (item >= 0 && item <= 5) {
    cBenchmark watch;
    watch.Start();
    moTree_->ScrollView(item);
    tvwDialog_->setFocus();
    watch.Finish();
    ShowElapsed(watch.ElapsedTime());
    LogEvent(QString::fromLatin1(kMoveEvents[item]));
  } else if (item >= 7 && item <= 9) {
    QCheckBox* box = chkDialog_[item - 7];
    box->setChecked(!box->isChecked());
    ApplyOption(item - 7);
  }
}

// The check box holds the state; this carries it to the tree and to the matching menu tick, so a
// change from either side ends here.
void PlanConversionWindow::ApplyOption(int option) {
  const bool on = chkDialog_[option]->isChecked();
  switch (option) {
    case 0: moTree_->setDragEnabled(on); break;
    case 1:
      tvwDialog_->setEditTriggers(on ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
      break;
    case 2:
      tvwDialog_->setMouseTracking(on);
      tvwDialog_->viewport()->setAttribute(Qt::WA_Hover, on);
      break;
    // Box 3 stops here: 3 + 7 would be menu entry 10, and the entries end at 9.
    default: return;
  }
  mnuTree_[option + 7]->setChecked(on);
}

void PlanConversionWindow::BeginLabelEdit() {
  TreeNode* node = tvwDialog_->currentItem();
  // The node is kept with the engine because the current node may have changed by the time the
  // edit ends; EndLabelEdit asks for it there.
  actions_->setPickedNode(node);
  editOldText_ = node ? node->text(0) : QString();
  LogEvent(QStringLiteral("*Edit*"));
}

// An unchanged text renames nothing and is merely logged. Otherwise RenameItem has to accept the
// new text; if it refuses, the user is told and the node gets the text noted by BeginLabelEdit.
void PlanConversionWindow::EndLabelEdit(const QString& text) {
  if (text != editOldText_) {
    TreeNode* node = actions_->PickedNode();
    if (!items_->RenameItem(node, text)) {
      platform::MsgBox(QStringLiteral("Unable to rename the selected node."), platform::Buttons::OK,
                       platform::Icon::Exclamation, QStringLiteral("Rename Node"), 1, this);
      if (node) node->setText(0, editOldText_);
    }
    editOldText_.clear();
  }
  LogEvent(QStringLiteral("*Rename*"));
}

void PlanConversionWindow::LogEvent(const QString& text) { lblEvent_[1]->setText(text); }
void PlanConversionWindow::ShowElapsed(double seconds) { lblEvent_[3]->setText(FormatElapsed(seconds)); }

// Turns a click on a node into an entry of the node dialog. nextPickBox_ says which entry is
// waiting: 0 the first, 1 the second, -1 none. The modes 0 to 4 are add, rename, move, copy and
// delete, as in the prompts of treeEditFilter.
void PlanConversionWindow::NodeSelected(TreeNode* node) {
  LogEvent(QStringLiteral("Selected"));
  const int mode = actions_->DialogMode;
  if (nextPickBox_ == 0 && mode >= 1 && mode <= 4) {
    txtDialog_[0]->setText(node->text(0));
    (txtDialog_[1]->isVisible() ? static_cast<QWidget*>(txtDialog_[1]) : cmdDialog_[5])->setFocus();
    actions_->setPickedNode(node);
    // Comes after the focus change, because focus on the Go button sets nextPickBox_ to -1.
    // Deleting needs one node, so it does not advance. A rename advances too, but the branch below
    // leaves mode 1 out, and later clicks do not overwrite the new name.
    if (mode != 4) nextPickBox_ = 1;
  } else if (nextPickBox_ == 1 && (mode == 0 || mode == 2 || mode == 3)) {
    txtDialog_[1]->setText(node->text(0));
    cmdDialog_[5]->setFocus();
    if (mode == 0) actions_->setPickedNode(node);
    else actions_->setTargetNode(node);
  }
}

// Carries the controls into the engine's dialog, runs the action and carries the dialog back. d is
// a reference, so after RunNodeAction it holds what the engine left there: captions, texts,
// visibility and the wish for the focus.
void PlanConversionWindow::DialogButton(int index) {
  NodeDialog& d = actions_->Dialog;
  d.Text0 = txtDialog_[0]->text();
  d.Text1 = txtDialog_[1]->text();
  d.Checked = chkDialog_[3]->isChecked();
  actions_->RunNodeAction(index);
  // The engine's dialog back onto the controls.
  fraDialog_->setTitle(d.FrameCaption);
  lblDialog_[0]->setText(d.Label0);
  lblDialog_[1]->setText(d.Label1);
  lblDialog_[1]->setVisible(d.SecondVisible);
  txtDialog_[1]->setVisible(d.SecondVisible);
  txtDialog_[0]->setText(d.Text0);
  txtDialog_[1]->setText(d.Text1);
  chkDialog_[3]->setText(d.CheckCaption);
  chkDialog_[3]->setVisible(d.CheckVisible);
  const QLabel* last = d.SecondVisible ? lblDialog_[1] : lblDialog_[0];
  cmdDialog_[5]->move(cmdDialog_[5]->x(), last->y());
  // Last, because a box hidden until now cannot take the focus. The focus event in turn makes
  // treeEditFilter set nextPickBox_ and the prompt.
  switch (d.FocusTo) {
    case NodeDialog::Focus::FirstEntry: txtDialog_[0]->setFocus(); break;
    case NodeDialog::Focus::SecondEntry: txtDialog_[1]->setFocus(); break;
    case NodeDialog::Focus::Tree: tvwDialog_->setFocus(); break;
    case NodeDialog::Focus::None: break;
  }
}

void PlanConversionWindow::FindButton(int index) {
  // Held by pointer so that the wait cursor can be taken away before a message box opens; on a hit
  // it goes with the return.
  auto busy = std::make_unique<platform::WaitCursor>();
  // Read before the search runs, so that the message depends on whether one was under way when the
  // button was pressed.
  const bool started = items_->FindStarted;
  bool hit = false;
  try {
    hit = index == 0 ? items_->FindFirstItem() : index == 1 ? items_->FindNextItem() : items_->FindPreviousItem();
  } catch (const db::DbError& e) {
    busy.reset();
    ShowDatabaseError(this, e, platform::Icon::Exclamation, QStringLiteral("Find Record"));
    return;
  }
  if (hit) {
    tvwDialog_->setFocus();
    return;
  }
  busy.reset();
  const QString text =
      index != 0 && started ? QStringLiteral("No further records found.") : QStringLiteral("No record found.");
  platform::MsgBox(text, platform::Buttons::OK, platform::Icon::Information, QStringLiteral("Find Record"), 1, this);
  txtFind_->setFocus();
}

void PlanConversionWindow::NodeMenu(int item) {
  moTree_->CutIconState(item == 3);
  TreeNode* selected = tvwDialog_->currentItem();
  // Picks the selected node for an action, then presses the action's button. The entry is filled
  // after DialogButton, which writes the engine's texts over both boxes. A focusBox of -1 leaves
  // the focus alone.
  auto pick = [&](int action, int box, int focusBox) {
    actions_->setPickedNode(selected);
    DialogButton(action);
    txtDialog_[box]->setText(selected ? selected->text(0) : QString());
    if (focusBox >= 0) txtDialog_[focusBox]->setFocus();
  };
  switch (item) {
    case 0: pick(0, 1, 0); break;
    case 1: pick(2, 0, 1); break;
    case 3: pick(2, 0, 1); break;
    case 4: pick(3, 0, 1); break;
    case 5:
      actions_->setTargetNode(selected);
      txtDialog_[1]->setText(selected ? selected->text(0) : QString());
      // Asked before Go, since DialogButton reads the box into the dialog; a pending cut goes
      // through without a question.
      if (actions_->DialogMode == 3)
        chkDialog_[3]->setChecked(platform::MsgBox(QStringLiteral("Include all child nodes in Copy Paste operation?"),
                                                   platform::Buttons::YesNo, platform::Icon::Question,
                                                   QStringLiteral("Copy Node(s)"), 1, this) == platform::Answer::Yes);
      DialogButton(5);
      break;
    case 7:
      pick(4, 0, -1);
      DialogButton(5);
      break;
    case 8: pick(1, 0, 1); break;
    default: return;
  }
  cutPending_ = item == 3;
  // Paste stays enabled straight after Cut or Copy; New, Move, Delete, Rename and Paste itself
  // switch it off. A separator has returned before.
  mnuNode_[5]->setEnabled(item == 3 || item == 4);
}

bool PlanConversionWindow::treeEditFilter(QObject* watched, QEvent* event) {
  if (!txtFind_) return false;
  for (int i = 0; i < 2; ++i) {
    if (watched != txtDialog_[i]) continue;
    if (event->type() == QEvent::FocusIn) {
      static const char* const prompts[5][2] = {
          {"Enter the description of the new node.", "Select/Click the parent node (If not a root node)."},
          {"Select/Click the node to be renamed.", "Enter the new description of the selected node."},
          {"Select/Click the node to be moved.", "Select/Click the destination node."},
          {"Select/Click the node to be copied.", "Select/Click the destination node."},
          {"Select/Click the node to be deleted.", nullptr}};
      LogEvent(QString());
      txtDialog_[i]->selectAll();
      // A click on the tree takes the focus away but leaves this number standing, so NodeSelected
      // still knows which entry to fill.
      nextPickBox_ = i;
      const int mode = actions_->DialogMode;
      if (mode >= 0 && mode <= 4 && prompts[mode][i]) lblComments_->setText(QString::fromLatin1(prompts[mode][i]));
    } else if (event->type() == QEvent::FocusOut) {
      lblComments_->clear();
    } else if (event->type() == QEvent::KeyPress) {
      // The boxes that name picked nodes are filled by clicking nodes, not by typing.
      const int mode = actions_->DialogMode;
      // A new node's text (mode 0, box 0) and a new name (mode 1, box 1) can be typed; a key press
      // in an entry for a picked node is swallowed with a beep.
      if ((i == 0 && mode >= 1 && mode <= 4) || (i == 1 && (mode == 0 || mode == 2 || mode == 3))) {
        platform::Beep();
        return true;
      }
    }
    return false;
  }
  if (watched == txtFind_ && event->type() == QEvent::FocusIn) {
    txtFind_->selectAll();
    return false;
  }
  // Focus on a button means that no entry is waiting for a node; NodeSelected sets the number
  // again after its own focus change where another pick may follow.
  for (QPushButton* b : cmdDialog_) {
    if (watched == b && event->type() == QEvent::FocusIn) {
      LogEvent(QString());
      nextPickBox_ = -1;
    }
  }
  return false;
}

}  // namespace kelvane::planconv

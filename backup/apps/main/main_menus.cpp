/*
 * Holds the tables of the menu bar and turns a clicked entry into a change of the focused math
 * edit. Both command functions check a signal type against their own id range and look the entry
 * up in the tables; its text then serves as the command name to insert. Action entries are pasted
 * as they are, while Interactive entries work on the selection, and those with ids up to 564 first
 * ask for arguments through InteractiveParamDialog. The id ranges, the tables and the ids the
 * dialog knows must agree, so a new entry has to fit all three.
 */
#include "backup/apps/main/main_menus.h"
#include <cstring>
#include <new>
#include "backup/apps/main/interactive_param_dialog.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/gui_root.h"

namespace {

// Being nonzero, this flag also keeps a row from being taken for the end of its table.
constexpr std::uint16_t kEntry = 0x8000;
// Every table has to finish with this row: the search is given no length and stops only where id
// and flags are both 0.
constexpr MenuFullItem kEnd = {"", -1, 0, 0, nullptr};

// Ids from 565 up have no dialog, so these two wrap the selection at once: a selected x becomes
// "arrange(x)".
const MenuFullItem kInteractive1253[] = {
    {"replace", -1, 616, kEntry, nullptr},
    {"arrange", -1, 617, kEntry, nullptr},
    kEnd};

// InteractiveCommand and the dialog test 556 to 558 by number, because xor, or and and go between
// two operands instead of around the selection. Renumbering them means changing those tests too.
const MenuFullItem kInteractive1252[] = {
    {"not", -1, 610, kEntry, nullptr},
    {"xor", -1, 556, kEntry, nullptr},
    {"or", -1, 557, kEntry, nullptr},
    {"and", -1, 558, kEntry, nullptr},
    {"andConnect", -1, 559, kEntry, nullptr},
    {"absExpand", -1, 611, kEntry, nullptr},
    {"getLeft", -1, 612, kEntry, nullptr},
    {"getRight", -1, 613, kEntry, nullptr},
    {"eliminate", -1, 560, kEntry, nullptr},
    {"exchange", -1, 614, kEntry, nullptr},
    {"rewrite", -1, 615, kEntry, nullptr},
    {"rSolve", -1, 561, kEntry, nullptr},
    {"dSolve", -1, 562, kEntry, nullptr},
    {"solve", -1, 563, kEntry, nullptr},
    kEnd};

// norm, dim and augment also stand in other tables under the same id and text, so it does not
// matter which copy a search finds first. fill differs: 548 here, 541 in the 1250 table and 524 in
// the 1248 table, each opening a dialog with its own fields.
const MenuFullItem kInteractive1203[] = {
    {"angle", -1, 549, kEntry, nullptr},
    {"unitV", -1, 609, kEntry, nullptr},
    {"norm", -1, 607, kEntry, nullptr},
    {"dotP", -1, 550, kEntry, nullptr},
    {"crossP", -1, 551, kEntry, nullptr},
    {"dim", -1, 595, kEntry, nullptr},
    {"toCyl", -1, 552, kEntry, nullptr},
    {"toSph", -1, 553, kEntry, nullptr},
    {"toPol", -1, 554, kEntry, nullptr},
    {"toRect", -1, 555, kEntry, nullptr},
    {"fill", -1, 548, kEntry, nullptr},
    {"augment", -1, 525, kEntry, nullptr},
    kEnd};

// Only 542 to 547, rowAdd to LU, open a dialog here; the others take the selection as their sole
// argument.
const MenuFullItem kInteractive1251[] = {
    {"colNorm", -1, 599, kEntry, nullptr},
    {"colDim", -1, 600, kEntry, nullptr},
    {"rowNorm", -1, 601, kEntry, nullptr},
    {"rowDim", -1, 602, kEntry, nullptr},
    {"rowAdd", -1, 542, kEntry, nullptr},
    {"mRowAdd", -1, 543, kEntry, nullptr},
    {"mRow", -1, 544, kEntry, nullptr},
    {"swap", -1, 545, kEntry, nullptr},
    {"QR", -1, 546, kEntry, nullptr},
    {"LU", -1, 547, kEntry, nullptr},
    {"ref", -1, 603, kEntry, nullptr},
    {"rref", -1, 604, kEntry, nullptr},
    {"eigVc", -1, 605, kEntry, nullptr},
    {"eigVl", -1, 606, kEntry, nullptr},
    {"norm", -1, 607, kEntry, nullptr},
    {"det", -1, 608, kEntry, nullptr},
    {"dim", -1, 595, kEntry, nullptr},
    kEnd};

// 539 to 541 and 525 ask for arguments, while diag, ident and trn do not.
const MenuFullItem kInteractive1250[] = {
    {"matToList", -1, 539, kEntry, nullptr},
    {"diag", -1, 596, kEntry, nullptr},
    {"subMat", -1, 540, kEntry, nullptr},
    {"fill", -1, 541, kEntry, nullptr},
    {"ident", -1, 597, kEntry, nullptr},
    {"augment", -1, 525, kEntry, nullptr},
    {"trn", -1, 598, kEntry, nullptr},
    kEnd};

// Ids 530 to 538 share one branch of the dialog's variant table, which picks the caption by id
// range, so renumbering an entry of this run can change its dialog.
const MenuFullItem kInteractive1249[] = {
    {"sumSeq", -1, 527, kEntry, nullptr},
    {"sequence", -1, 528, kEntry, nullptr},
    {"polyEval", -1, 529, kEntry, nullptr},
    {"percent", -1, 590, kEntry, nullptr},
    {"Q\xEC\xF3", -1, 530, kEntry, nullptr},
    {"Q\xEC\xF1", -1, 531, kEntry, nullptr},
    {"variance", -1, 591, kEntry, nullptr},
    {"stdDev", -1, 592, kEntry, nullptr},
    {"\xEE\x78" "list", -1, 593, kEntry, nullptr},
    {"cuml", -1, 594, kEntry, nullptr},
    {"prod", -1, 532, kEntry, nullptr},
    {"sum", -1, 533, kEntry, nullptr},
    {"mode", -1, 534, kEntry, nullptr},
    {"median", -1, 535, kEntry, nullptr},
    {"mean", -1, 536, kEntry, nullptr},
    {"max", -1, 537, kEntry, nullptr},
    {"min", -1, 538, kEntry, nullptr},
    {"dim", -1, 595, kEntry, nullptr},
    kEnd};

// Apart from sortD and sortA, each entry here opens a dialog.
const MenuFullItem kInteractive1248[] = {
    {"listToMat", -1, 520, kEntry, nullptr},
    {"subList", -1, 521, kEntry, nullptr},
    {"rotate", -1, 522, kEntry, nullptr},
    {"shift", -1, 523, kEntry, nullptr},
    {"sortD", -1, 588, kEntry, nullptr},
    {"sortA", -1, 589, kEntry, nullptr},
    {"fill", -1, 524, kEntry, nullptr},
    {"augment", -1, 525, kEntry, nullptr},
    {"seq", -1, 526, kEntry, nullptr},
    kEnd};

// No entry here has a dialog: re with x+1 selected gives "re(x+1)".
const MenuFullItem kInteractive1247[] = {
    {"compToTrig", -1, 581, kEntry, nullptr},
    {"compToPol", -1, 582, kEntry, nullptr},
    {"cExpand", -1, 583, kEntry, nullptr},
    {"im", -1, 584, kEntry, nullptr},
    {"re", -1, 585, kEntry, nullptr},
    {"conjg", -1, 586, kEntry, nullptr},
    {"arg", -1, 587, kEntry, nullptr},
    kEnd};

// The texts written as byte escapes are inserted as command names like the others, so they are
// more than labels. Only numerator and denominator go without a dialog.
const MenuFullItem kInteractive1246[] = {
    {"mod", -1, 505, kEntry, nullptr},
    {"numerator", -1, 579, kEntry, nullptr},
    {"denominator", -1, 580, kEntry, nullptr},
    {"rangeAppoint", -1, 506, kEntry, nullptr},
    {"lcm", -1, 507, kEntry, nullptr},
    {"gcd", -1, 508, kEntry, nullptr},
    {"arcLen", -1, 509, kEntry, nullptr},
    {"normal", -1, 510, kEntry, nullptr},
    {"tanLine", -1, 511, kEntry, nullptr},
    {"taylor", -1, 512, kEntry, nullptr},
    {"fMax", -1, 513, kEntry, nullptr},
    {"fMin", -1, 514, kEntry, nullptr},
    {"\xEE\x52", -1, 515, kEntry, nullptr},
    {"\xEE\x51", -1, 516, kEntry, nullptr},
    {"lim", -1, 517, kEntry, nullptr},
    {"\xEE\x53", -1, 518, kEntry, nullptr},
    {"diff", -1, 519, kEntry, nullptr},
    kEnd};

// dms, invert, collect and factorOut have the ids 501 to 504 and so open a dialog; 566 to 578 wrap
// the selection directly.
const MenuFullItem kInteractive1245[] = {
    {"toDMS", -1, 566, kEntry, nullptr},
    {"dms", -1, 501, kEntry, nullptr},
    {"trigToExp", -1, 567, kEntry, nullptr},
    {"expToTrig", -1, 568, kEntry, nullptr},
    {"tCollect", -1, 569, kEntry, nullptr},
    {"tExpand", -1, 570, kEntry, nullptr},
    {"invert", -1, 502, kEntry, nullptr},
    {"collect", -1, 503, kEntry, nullptr},
    {"combine", -1, 571, kEntry, nullptr},
    {"propFrac", -1, 572, kEntry, nullptr},
    {"toFrac", -1, 573, kEntry, nullptr},
    {"approx", -1, 574, kEntry, nullptr},
    {"factorOut", -1, 504, kEntry, nullptr},
    {"rFactor", -1, 575, kEntry, nullptr},
    {"factor", -1, 576, kEntry, nullptr},
    {"expand", -1, 577, kEntry, nullptr},
    {"simplify", -1, 578, kEntry, nullptr},
    kEnd};

// The heading rows share id 1, which lies outside both command ranges; the search reaches their
// entries through the submenu pointer. apply is a direct entry and has no counterpart in the
// Action menu.
const MenuFullItem kInteractiveMenu[] = {
    {"apply", -1, 618, kEntry, nullptr},
    {"", 1253, 1, kEntry, kInteractive1253},
    {"", 1252, 1, kEntry, kInteractive1252},
    {"", 1203, 1, kEntry, kInteractive1203},
    {"", 1251, 1, kEntry, kInteractive1251},
    {"", 1250, 1, kEntry, kInteractive1250},
    {"", 1249, 1, kEntry, kInteractive1249},
    {"", 1248, 1, kEntry, kInteractive1248},
    {"", 1247, 1, kEntry, kInteractive1247},
    {"", 1246, 1, kEntry, kInteractive1246},
    {"", 1245, 1, kEntry, kInteractive1245},
    kEnd};

// The Action tables repeat the Interactive texts under ids of their own, 301 to 413. The id alone
// decides whether a text is pasted or applied to the selection.
const MenuFullItem kAction1253[] = {
    {"replace", -1, 412, kEntry, nullptr},
    {"arrange", -1, 413, kEntry, nullptr},
    kEnd};

// ActionCommand tests 399 to 401 by number and pastes them with a space on each side, as in " xor
// "; the other entries get an opening parenthesis.
const MenuFullItem kAction1252[] = {
    {"not", -1, 398, kEntry, nullptr},
    {"xor", -1, 399, kEntry, nullptr},
    {"or", -1, 400, kEntry, nullptr},
    {"and", -1, 401, kEntry, nullptr},
    {"andConnect", -1, 402, kEntry, nullptr},
    {"absExpand", -1, 403, kEntry, nullptr},
    {"getLeft", -1, 404, kEntry, nullptr},
    {"getRight", -1, 405, kEntry, nullptr},
    {"eliminate", -1, 406, kEntry, nullptr},
    {"exchange", -1, 407, kEntry, nullptr},
    {"rewrite", -1, 408, kEntry, nullptr},
    {"rSolve", -1, 409, kEntry, nullptr},
    {"dSolve", -1, 410, kEntry, nullptr},
    {"solve", -1, 411, kEntry, nullptr},
    kEnd};

// fill has the one id 348 in all three Action tables that list it: no dialog depends on the id
// here, only the text counts.
const MenuFullItem kAction1203[] = {
    {"angle", -1, 390, kEntry, nullptr},
    {"unitV", -1, 391, kEntry, nullptr},
    {"norm", -1, 388, kEntry, nullptr},
    {"dotP", -1, 392, kEntry, nullptr},
    {"crossP", -1, 393, kEntry, nullptr},
    {"dim", -1, 368, kEntry, nullptr},
    {"toCyl", -1, 394, kEntry, nullptr},
    {"toSph", -1, 395, kEntry, nullptr},
    {"toPol", -1, 396, kEntry, nullptr},
    {"toRect", -1, 397, kEntry, nullptr},
    {"fill", -1, 348, kEntry, nullptr},
    {"augment", -1, 349, kEntry, nullptr},
    kEnd};

const MenuFullItem kAction1251[] = {
    {"colNorm", -1, 374, kEntry, nullptr},
    {"colDim", -1, 375, kEntry, nullptr},
    {"rowNorm", -1, 376, kEntry, nullptr},
    {"rowDim", -1, 377, kEntry, nullptr},
    {"rowAdd", -1, 378, kEntry, nullptr},
    {"mRowAdd", -1, 379, kEntry, nullptr},
    {"mRow", -1, 380, kEntry, nullptr},
    {"swap", -1, 381, kEntry, nullptr},
    {"QR", -1, 382, kEntry, nullptr},
    {"LU", -1, 383, kEntry, nullptr},
    {"ref", -1, 384, kEntry, nullptr},
    {"rref", -1, 385, kEntry, nullptr},
    {"eigVc", -1, 386, kEntry, nullptr},
    {"eigVl", -1, 387, kEntry, nullptr},
    {"norm", -1, 388, kEntry, nullptr},
    {"det", -1, 389, kEntry, nullptr},
    {"dim", -1, 368, kEntry, nullptr},
    kEnd};

const MenuFullItem kAction1250[] = {
    {"matToList", -1, 369, kEntry, nullptr},
    {"diag", -1, 370, kEntry, nullptr},
    {"subMat", -1, 371, kEntry, nullptr},
    {"fill", -1, 348, kEntry, nullptr},
    {"ident", -1, 372, kEntry, nullptr},
    {"augment", -1, 349, kEntry, nullptr},
    {"trn", -1, 373, kEntry, nullptr},
    kEnd};

// max (366) pastes "max(" and nothing more; the arguments and the closing parenthesis are not
// supplied.
const MenuFullItem kAction1249[] = {
    {"sumSeq", -1, 351, kEntry, nullptr},
    {"sequence", -1, 352, kEntry, nullptr},
    {"polyEval", -1, 353, kEntry, nullptr},
    {"percent", -1, 354, kEntry, nullptr},
    {"Q\xEC\xF3", -1, 355, kEntry, nullptr},
    {"Q\xEC\xF1", -1, 356, kEntry, nullptr},
    {"variance", -1, 357, kEntry, nullptr},
    {"stdDev", -1, 358, kEntry, nullptr},
    {"\xEE\x78" "list", -1, 359, kEntry, nullptr},
    {"cuml", -1, 360, kEntry, nullptr},
    {"prod", -1, 361, kEntry, nullptr},
    {"sum", -1, 362, kEntry, nullptr},
    {"mode", -1, 363, kEntry, nullptr},
    {"median", -1, 364, kEntry, nullptr},
    {"mean", -1, 365, kEntry, nullptr},
    {"max", -1, 366, kEntry, nullptr},
    {"min", -1, 367, kEntry, nullptr},
    {"dim", -1, 368, kEntry, nullptr},
    kEnd};

const MenuFullItem kAction1248[] = {
    {"listToMat", -1, 342, kEntry, nullptr},
    {"subList", -1, 343, kEntry, nullptr},
    {"rotate", -1, 344, kEntry, nullptr},
    {"shift", -1, 345, kEntry, nullptr},
    {"sortD", -1, 346, kEntry, nullptr},
    {"sortA", -1, 347, kEntry, nullptr},
    {"fill", -1, 348, kEntry, nullptr},
    {"augment", -1, 349, kEntry, nullptr},
    {"seq", -1, 350, kEntry, nullptr},
    kEnd};

const MenuFullItem kAction1247[] = {
    {"compToTrig", -1, 335, kEntry, nullptr},
    {"compToPol", -1, 336, kEntry, nullptr},
    {"cExpand", -1, 337, kEntry, nullptr},
    {"im", -1, 338, kEntry, nullptr},
    {"re", -1, 339, kEntry, nullptr},
    {"conjg", -1, 340, kEntry, nullptr},
    {"arg", -1, 341, kEntry, nullptr},
    kEnd};

// The numbering runs on from submenu to submenu: 318 to 334 here, 335 to 341 in the 1247 table,
// 342 onwards in the 1248 table.
const MenuFullItem kAction1246[] = {
    {"mod", -1, 318, kEntry, nullptr},
    {"numerator", -1, 319, kEntry, nullptr},
    {"denominator", -1, 320, kEntry, nullptr},
    {"rangeAppoint", -1, 321, kEntry, nullptr},
    {"lcm", -1, 322, kEntry, nullptr},
    {"gcd", -1, 323, kEntry, nullptr},
    {"arcLen", -1, 324, kEntry, nullptr},
    {"normal", -1, 325, kEntry, nullptr},
    {"tanLine", -1, 326, kEntry, nullptr},
    {"taylor", -1, 327, kEntry, nullptr},
    {"fMax", -1, 328, kEntry, nullptr},
    {"fMin", -1, 329, kEntry, nullptr},
    {"\xEE\x52", -1, 330, kEntry, nullptr},
    {"\xEE\x51", -1, 331, kEntry, nullptr},
    {"lim", -1, 332, kEntry, nullptr},
    {"\xEE\x53", -1, 333, kEntry, nullptr},
    {"diff", -1, 334, kEntry, nullptr},
    kEnd};

const MenuFullItem kAction1245[] = {
    {"toDMS", -1, 301, kEntry, nullptr},
    {"dms", -1, 302, kEntry, nullptr},
    {"trigToExp", -1, 303, kEntry, nullptr},
    {"expToTrig", -1, 304, kEntry, nullptr},
    {"tCollect", -1, 305, kEntry, nullptr},
    {"tExpand", -1, 306, kEntry, nullptr},
    {"invert", -1, 307, kEntry, nullptr},
    {"collect", -1, 308, kEntry, nullptr},
    {"combine", -1, 309, kEntry, nullptr},
    {"propFrac", -1, 310, kEntry, nullptr},
    {"toFrac", -1, 311, kEntry, nullptr},
    {"approx", -1, 312, kEntry, nullptr},
    {"factorOut", -1, 313, kEntry, nullptr},
    {"rFactor", -1, 314, kEntry, nullptr},
    {"factor", -1, 315, kEntry, nullptr},
    {"expand", -1, 316, kEntry, nullptr},
    {"simplify", -1, 317, kEntry, nullptr},
    kEnd};

// The same ten submenus in the same order as in the Interactive menu. Each must point to an Action
// table, as an Interactive id would fall outside the range ActionCommand accepts.
const MenuFullItem kActionMenu[] = {
    {"", 1253, 1, kEntry, kAction1253},
    {"", 1252, 1, kEntry, kAction1252},
    {"", 1203, 1, kEntry, kAction1203},
    {"", 1251, 1, kEntry, kAction1251},
    {"", 1250, 1, kEntry, kAction1250},
    {"", 1249, 1, kEntry, kAction1249},
    {"", 1248, 1, kEntry, kAction1248},
    {"", 1247, 1, kEntry, kAction1247},
    {"", 1246, 1, kEntry, kAction1246},
    {"", 1245, 1, kEntry, kAction1245},
    kEnd};

// The two rows with id 0 carry 0x0100, so they do not end the table. The other ids, from 1026 up,
// lie above both command ranges, and both command functions return false for them.
const MenuFullItem kEditMenu[] = {
    {"", 48, 1914, kEntry, nullptr},   {"", -1, 0, 0x0100, nullptr}, {"", 123, 1029, kEntry, nullptr},
    {"", 47, 1030, kEntry, nullptr},   {"", 46, 1028, kEntry, nullptr}, {"", 45, 1027, kEntry, nullptr},
    {"", 44, 1026, kEntry, nullptr},   {"", -1, 0, 0x0100, nullptr}, {"", 52, 3846, kEntry, nullptr},
    kEnd};

// Like every description, the bar's table stands last entry first: Edit,
// Action and Interactive from the left.
const MenuFullItem kBar[] = {{"", 1244, 1, kEntry, kInteractiveMenu},
                             {"", 1243, 1, kEntry, kActionMenu},
                             {"", 41, 1, kEntry, kEditMenu},
                             kEnd};

// Testing the id alone would end the Edit menu at its first 0x0100 row.
bool IsEnd(const MenuFullItem& item) { return item.id == 0 && item.flags == 0; }

// Each id owns a block of 16 signal values, and this is the one for a click: solve (563) gives 136
// + 9008 = 9144. Ids above 4087 would no longer fit in 16 bits.
std::uint16_t SignalOf(std::uint16_t id) { return static_cast<std::uint16_t>(136 + 16 * id); }

// Gives null both without a focus and for a widget of another type, so callers need one test only.
// The type is checked before the widget is treated as a math edit.
MathEdit* FocusedEdit(Widget* focus) {
  if (focus == nullptr || focus->TypeCode() != app_type::kMathEdit) return nullptr;
  return const_cast<MathEdit*>(MathEditOf(*focus));
}

// The part of the marked text: the position of "select(" and of the ")"
// that closes it, counting the parentheses in between.
bool FindMark(const std::string& s, std::size_t* open, std::size_t* close) {
  *open = s.find("select(");
  if (*open == std::string::npos) return false;
  // The mark's own parenthesis is already open, hence 1, and the scan starts behind the 7
  // characters of "select(". In "1+select((x+2)^2)" the mark is at 2, the depth rises to 2 at
  // index 9, falls to 1 at 13 and reaches 0 at 16, the closing one.
  int depth = 1;
  for (std::size_t i = *open + 7; i < s.size(); ++i) {
    if (s[i] == '(') ++depth;
    if (s[i] == ')' && --depth == 0) {
      *close = i;
      return true;
    }
  }
  // A mark that is not closed counts as no mark, and *close is then left unwritten.
  return false;
}

}  // namespace

const MenuFullItem* MainMenuDescription() { return kBar; }
const MenuFullItem* MainInteractiveMenu() { return kInteractiveMenu; }
const MenuFullItem* MainActionMenu() { return kActionMenu; }

// Searches depth first and returns entries without a submenu only, so a heading is not returned
// even for its own signal. Null means no entry has exactly this signal type.
const MenuFullItem* InteractiveFindItem(const MenuFullItem* items, std::uint16_t signalType) {
  if (items == nullptr) return nullptr;
  for (const MenuFullItem* item = items; !IsEnd(*item); ++item) {
    if (item->submenu != nullptr) {
      if (const MenuFullItem* found = InteractiveFindItem(item->submenu, signalType)) return found;
    }
    if (item->submenu == nullptr && SignalOf(item->id) == signalType) return item;
  }
  return nullptr;
}

bool ActionCommand(Widget* focus, std::uint16_t signalType) {
  // The range is 4936 to 6760. Every signal in it returns true, even when no math edit has the
  // focus or no entry matches and nothing is pasted.
  if (signalType < SignalOf(300) || signalType > SignalOf(414)) return false;
  MathEdit* edit = FocusedEdit(focus);
  const MenuFullItem* item = edit != nullptr ? InteractiveFindItem(kActionMenu, signalType) : nullptr;
  if (item != nullptr) {
    const bool joiner = item->id == 399 || item->id == 400 || item->id == 401;
    const std::string text = joiner ? std::string(" ") + item->text + " " : std::string(item->text) + "(";
    edit->PasteText(CalcString(text.c_str()));
  }
  return true;
}

// With "1+select(x^2)", "diff(" and ",x,1)" the result is "1+diff(x^2,x,1)": both parentheses of
// the call come from the caller. Text without a complete mark is returned unchanged.
std::string InteractiveWrapMarked(const std::string& marked, const std::string& before, const std::string& after) {
  std::size_t open = 0, close = 0;
  if (!FindMark(marked, &open, &close)) return marked;
  return marked.substr(0, open) + before + marked.substr(open + 7, close - open - 7) + after + marked.substr(close + 1);
}

// True means the edit was changed. False covers a signal that is no command, a missing selection,
// a read-only edit and a dialog not ended with OK.
bool InteractiveCommand(Widget* focus, std::uint16_t signalType) {
  // In signal values, 8136 to 9160 ask for arguments first and 9176 to 10040 act at once.
  const bool withDialog = signalType >= SignalOf(500) && signalType <= SignalOf(564);
  const bool plain = signalType >= SignalOf(565) && signalType <= SignalOf(619);
  if (!withDialog && !plain) return false;
  // Only the clicked signal of an item that exists is a command: another
  // signal kind of the same id range, or an id without an item, is not.
  const MenuFullItem* item = InteractiveFindItem(kInteractiveMenu, signalType);
  if (item == nullptr) return false;
  MathEdit* edit = FocusedEdit(focus);
  if (edit == nullptr || !edit->HasSelection()) {
    AppShowCalcError(116);
    return false;
  }
  // Tested before the dialog opens, so that no arguments are asked for that could not be used.
  if (edit->IsReadOnly()) return false;
  std::string after = ")";
  if (withDialog) {
    // Taken before the dialog gets the focus, and restored below whatever the answer is.
    MathEditSnapshot snapshot;
    edit->TakeSnapshot(snapshot);
    std::string argument;
    auto* dialog = new (std::nothrow) InteractiveParamDialog(item->id, item->text, &argument);
    // Starting from cancel makes a dialog that could not be allocated end like a cancelled one.
    std::uint16_t answer = gui_id::kCancel;
    if (dialog != nullptr) {
      // Shown and kept by this caller, so that it is removed here, once.
      GuiRoot* root = GuiGetRoot();
      if (root != nullptr) root->Add(dialog, 1);
      answer = dialog->RunModalKeep(0);
      // The dialog has to leave the root before it is deleted, or the root would keep a pointer to
      // freed memory.
      if (root != nullptr && dialog->Parent() == root) root->Remove(dialog, 0);
      delete dialog;
    }
    // The focus first: gaining it must not undo the restored selection.
    if (GuiRoot* root = GuiGetRoot()) root->SetFocus(edit);
    edit->RestoreSnapshot(snapshot);
    // Drawn now: a selection that is back must show, as the next key
    // replaces it.
    edit->Redraw();
    if (answer != gui_id::kOk) return false;
    if (item->id == 556 || item->id == 557 || item->id == 558) {
      // Collapsing first keeps the selected expression from being replaced by the paste. With "y"
      // entered for or, " or " and then "y" are pasted; with nothing entered, just the operator.
      edit->CollapseTo(true);
      edit->PasteText(CalcString((std::string(" ") + item->text + " ").c_str()));
      if (!argument.empty()) edit->PasteText(CalcString(argument.c_str()));
      return true;
    }
    // The dialog's text already ends in ")", so it replaces the default instead of being added to
    // it.
    after = argument;
  }
  CalcString marked;
  // Fetches the whole content with the selection marked in the "select(...)" form that FindMark
  // looks for.
  edit->GetFullText(marked, true);
  const std::string text = InteractiveWrapMarked(marked.Text(), std::string(item->text) + "(", after);
  // The new text covers the whole content, not only the selection, so everything is removed before
  // it is inserted; otherwise the unselected parts would appear twice.
  edit->SelectAll();
  edit->DeleteSelectionNow();
  edit->InsertText(CalcString(text.c_str()), false);
  return true;
}

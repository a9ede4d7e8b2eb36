/*
 * Compiles a name pattern in two passes and runs the result against names. The parser reads the
 * text once by recursive descent (alternation, branch, piece, atom), builds a tree of nodes that
 * refer to each other by index, and adds up the size the classic node encoding would take, failing
 * when the total passes the limit. Emit then walks the tree from its root into a flat instruction
 * list that ends in kMatch. Matches simulates that list as a Thompson NFA, keeping every live
 * position at once, with work space kept per thread and reused between calls.
 */
#include "search/RegexProgram.h"

#include <algorithm>
#include <string>

namespace qv {

// Parses the pattern into a small tree, counting the classic encoded size on the way,
// then lowers the tree to the NFA program. Groups are limited to 9 and a repetition
// cannot follow a repetition, so the recursion depth stays small.
class RegexCompiler {
 public:
  // Only the bytes before the first NUL are parsed; with no NUL, find returns npos and the whole
  // text is kept.
  explicit RegexCompiler(std::string_view text) : m_text(text.substr(0, text.find('\0'))) {}

  std::optional<RegexProgram> Run(RegexError* error);

 private:
  enum class Kind { kEmpty, kString, kAny, kClass, kBol, kEol, kCat, kAlt, kStar, kPlus, kQuest };
  struct Node {
    explicit Node(Kind k) : kind(k) {}
    Kind kind;
    std::string bytes;      // kString
    int cls = 0;            // kClass
    std::vector<int> kids;  // kCat, kAlt, repetitions
  };
  static constexpr int kHasWidth = 1;  // cannot match the empty string
  static constexpr int kSimple = 2;    // exactly one character wide

  // The bytes that end a run of literal bytes; "{", "}" and "]" are not among them, so they stand
  // for themselves.
  static constexpr std::string_view kMeta = "^$.[()|?+*\\";
  static bool IsRepeat(char c) { return c == '*' || c == '+' || c == '?'; }

  bool AtEnd() const { return m_pos >= m_text.size(); }
  char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }
  // Keeps the first error met and returns false, so that callers can write `return Fail(...)`.
  bool Fail(RegexError e) {
    if (m_error == RegexError::kNone) m_error = e;
    return false;
  }
  // Adds to the running encoded size, which starts at 1 for the magic byte; once the total passes
  // kMaxProgramBytes it fails with kTooBig.
  bool Grow(size_t bytes) {
    m_size += bytes;
    return m_size <= RegexProgram::kMaxProgramBytes || Fail(RegexError::kTooBig);
  }
  // Returns the node's index, since a reference into m_nodes could be left dangling when a later
  // push_back reallocates the vector.
  int Add(Node node) {
    m_nodes.push_back(std::move(node));
    return int(m_nodes.size() - 1);
  }

  bool ParseAlternation(bool paren, int* node, int* flags);
  bool ParseBranch(int* node, int* flags);
  bool ParsePiece(int* node, int* flags);
  bool ParseAtom(int* node, int* flags);
  bool ParseLiteralRun(int* node, int* flags);
  bool ParseBracket(int* node);

  // Returns the new instruction's index so that a jump or split target can be patched once the
  // code after it exists.
  int32_t Push(RegexProgram::Op op, uint8_t ch = 0, int32_t x = 0, int32_t y = 0) {
    m_prog.m_code.push_back({op, ch, x, y});
    return int32_t(m_prog.m_code.size() - 1);
  }
  int32_t Here() const { return int32_t(m_prog.m_code.size()); }
  void Emit(int node);

  std::string_view m_text;
  size_t m_pos = 0;
  int m_nextGroup = 1;
  size_t m_size = 1;  // the program's leading magic byte
  RegexError m_error = RegexError::kNone;
  std::vector<Node> m_nodes;
  RegexProgram m_prog;
};

// alternation := branch ( "|" branch )*      size: [OPEN 3] branches END/CLOSE 3
bool RegexCompiler::ParseAlternation(bool paren, int* node, int* flags) {
  // m_nextGroup starts at 1, so the ninth "(" sees 9 and is accepted, and a tenth sees 10 and
  // fails.
  if (paren) {
    if (m_nextGroup >= 10) return Fail(RegexError::kTooManyGroups);
    ++m_nextGroup;
    if (!Grow(3)) return false;
  }
  Node alt{Kind::kAlt};
  int branch = 0, branchFlags = 0;
  if (!ParseBranch(&branch, &branchFlags)) return false;
  alt.kids.push_back(branch);
  *flags = branchFlags & kHasWidth;
  while (Peek() == '|') {
    ++m_pos;
    if (!ParseBranch(&branch, &branchFlags)) return false;
    alt.kids.push_back(branch);
    if (!(branchFlags & kHasWidth)) *flags = 0;
  }
  if (!Grow(3)) return false;
  if (paren) {
    if (Peek() != ')') return Fail(RegexError::kUnmatchedParen);
    ++m_pos;
  } else if (!AtEnd()) {
    // A branch stops only at the end, "|" or ")", and "|" is taken by the loop above, so anything
    // left here starts with ")".
    return Fail(RegexError::kUnmatchedParen);  // only a stray ")" can stop the top level
  }
  *node = alt.kids.size() == 1 ? alt.kids[0] : Add(std::move(alt));
  return true;
}

// branch := piece*      size: BRANCH 3, plus NOTHING 3 when empty
bool RegexCompiler::ParseBranch(int* node, int* flags) {
  if (!Grow(3)) return false;
  Node cat{Kind::kCat};
  *flags = 0;
  while (!AtEnd() && Peek() != '|' && Peek() != ')') {
    int piece = 0, pieceFlags = 0;
    if (!ParsePiece(&piece, &pieceFlags)) return false;
    cat.kids.push_back(piece);
    *flags |= pieceFlags & kHasWidth;
  }
  // An empty branch, as in "a|" or "()", becomes a kEmpty node, which emits no code.
  if (cat.kids.empty()) {
    *node = Add(Node{Kind::kEmpty});
    return Grow(3);
  }
  *node = cat.kids.size() == 1 ? cat.kids[0] : Add(std::move(cat));
  return true;
}

// piece := atom [ "*" | "+" | "?" ]
bool RegexCompiler::ParsePiece(int* node, int* flags) {
  int atom = 0, atomFlags = 0;
  if (!ParseAtom(&atom, &atomFlags)) return false;
  const char op = Peek();
  if (!IsRepeat(op)) {
    *node = atom;
    *flags = atomFlags;
    return true;
  }
  // "*" and "+" are refused on an operand that may match nothing, such as "^*" or "(a|)*"; "?" is
  // allowed on it.
  if (!(atomFlags & kHasWidth) && op != '?') return Fail(RegexError::kEmptyOperand);
  const bool simple = atomFlags & kSimple;
  // Encoded size of the repetition: 9 for "?", 3 for "*" or "+" on a one-character atom, 12 for
  // "*" or "+" on anything else.
  size_t extra = op == '?' ? 9 : (simple ? 3 : 12);
  if (!Grow(extra)) return false;
  ++m_pos;
  // The test comes after the operator is consumed, so "a**" and "a+?" both fail here.
  if (IsRepeat(Peek())) return Fail(RegexError::kNestedRepetition);
  Kind kind = op == '*' ? Kind::kStar : (op == '+' ? Kind::kPlus : Kind::kQuest);
  Node rep{kind};
  rep.kids.push_back(atom);
  *node = Add(std::move(rep));
  *flags = op == '+' ? kHasWidth : 0;
  return true;
}

bool RegexCompiler::ParseAtom(int* node, int* flags) {
  // ParseBranch calls this only when it is not at the end, so there is always a byte to read.
  const char c = m_text[m_pos++];
  *flags = 0;
  switch (c) {
    case '^':
      *node = Add(Node{Kind::kBol});
      return Grow(3);
    case '$':
      *node = Add(Node{Kind::kEol});
      return Grow(3);
    case '.':
      *node = Add(Node{Kind::kAny});
      *flags = kHasWidth | kSimple;
      return Grow(3);
    case '[':
      *flags = kHasWidth | kSimple;
      return ParseBracket(node);
    case '(':
      return ParseAlternation(true, node, flags);
    case '*':
    case '+':
    case '?':
      return Fail(RegexError::kNothingToRepeat);
    case '\\': {
      if (AtEnd()) return Fail(RegexError::kTrailingBackslash);
      Node lit{Kind::kString};
      lit.bytes.assign(1, m_text[m_pos++]);
      *node = Add(std::move(lit));
      *flags = kHasWidth | kSimple;
      return Grow(5);
    }
    default:
      // Steps back so that the literal run starts with this byte.
      --m_pos;
      return ParseLiteralRun(node, flags);
  }
}

// A run of ordinary bytes is one node; when a repetition follows a run of several
// bytes, the last byte is left for the next atom so that the repetition applies to it.
bool RegexCompiler::ParseLiteralRun(int* node, int* flags) {
  size_t len = 0;
  while (m_pos + len < m_text.size() && kMeta.find(m_text[m_pos + len]) == std::string_view::npos)
    ++len;
  // "abc*" makes the run "ab", and "c" becomes the next atom, the one the "*" repeats; a one-byte
  // run keeps its byte.
  if (len > 1 && m_pos + len < m_text.size() && IsRepeat(m_text[m_pos + len])) --len;
  Node lit{Kind::kString};
  lit.bytes.assign(m_text.substr(m_pos, len));
  m_pos += len;
  *node = Add(std::move(lit));
  *flags = kHasWidth | (len == 1 ? kSimple : 0);
  // A literal run costs a 3-byte node, its bytes and a terminator: "ab" adds 6.
  return Grow(3 + len + 1);
}

// "[" already read. Size: node 3, each member byte (ranges byte by byte), terminator 1.
bool RegexCompiler::ParseBracket(int* node) {
  RegexProgram::ByteSet set{};
  // Sets bit b of the 256-bit set: word b >> 6, bit b & 63.
  auto add = [&set](unsigned b) { set[b >> 6] |= uint64_t(1) << (b & 63); };
  size_t members = 0;
  bool negate = false;
  if (Peek() == '^') {
    negate = true;
    ++m_pos;
  }
  // A "]" or "-" right after "[" or "[^" is a member, not the close or a range.
  if (Peek() == ']' || Peek() == '-') {
    add(uint8_t(m_text[m_pos++]));
    ++members;
  }
  while (!AtEnd() && Peek() != ']') {
    const char c = m_text[m_pos++];
    // A "-" at the end or just before "]" is a member byte.
    if (c != '-' || AtEnd() || Peek() == ']') {
      add(uint8_t(c));
      ++members;
      continue;
    }
    // A range: its start is the byte before "-", which is already a member.
    const int from = int(uint8_t(m_text[m_pos - 2])) + 1;
    const int to = int(uint8_t(m_text[m_pos++]));
    if (from > to + 1) return Fail(RegexError::kBadRange);
    for (int b = from; b <= to; ++b) add(unsigned(b));
    members += size_t(to + 1 - from);
  }
  if (AtEnd()) return Fail(RegexError::kUnmatchedBracket);
  ++m_pos;
  // The inversion comes after the ranges, so "[^a-c]" holds all 256 bytes but those three.
  if (negate)
    for (auto& word : set) word = ~word;
  m_prog.m_classes.push_back(set);
  Node cls{Kind::kClass};
  cls.cls = int(m_prog.m_classes.size() - 1);
  *node = Add(std::move(cls));
  return Grow(3 + members + 1);
}

void RegexCompiler::Emit(int id) {
  using Op = RegexProgram::Op;
  const Node& nd = m_nodes[size_t(id)];
  switch (nd.kind) {
    case Kind::kEmpty:
      break;
    case Kind::kString:
      for (char b : nd.bytes) Push(Op::kChar, uint8_t(b));
      break;
    case Kind::kAny:
      Push(Op::kAny);
      break;
    case Kind::kClass:
      Push(Op::kClass, 0, nd.cls);
      break;
    case Kind::kBol:
      Push(Op::kBol);
      break;
    case Kind::kEol:
      Push(Op::kEol);
      break;
    case Kind::kCat:
      for (int kid : nd.kids) Emit(kid);
      break;
    case Kind::kAlt: {
      // For n branches it emits n-1 splits; each split's x enters its branch, and its y is patched
      // to the next split or to the last branch. The jump after each branch is patched to the end.
      std::vector<int32_t> exits;
      for (size_t i = 0; i + 1 < nd.kids.size(); ++i) {
        const int32_t split = Push(Op::kSplit, 0, Here() + 1);
        Emit(nd.kids[i]);
        exits.push_back(Push(Op::kJmp));
        m_prog.m_code[size_t(split)].y = Here();
      }
      Emit(nd.kids.back());
      for (int32_t jump : exits) m_prog.m_code[size_t(jump)].x = Here();
      break;
    }
    // Split into the body or past it; the body's last instruction jumps back to the split.
    case Kind::kStar: {
      const int32_t split = Push(Op::kSplit, 0, Here() + 1);
      Emit(nd.kids[0]);
      Push(Op::kJmp, 0, split);
      m_prog.m_code[size_t(split)].y = Here();
      break;
    }
    // The body comes first, then a split back to its start or on past it, so at least one pass is
    // made.
    case Kind::kPlus: {
      const int32_t start = Here();
      Emit(nd.kids[0]);
      Push(Op::kSplit, 0, start, Here() + 1);
      break;
    }
    case Kind::kQuest: {
      const int32_t split = Push(Op::kSplit, 0, Here() + 1);
      Emit(nd.kids[0]);
      m_prog.m_code[size_t(split)].y = Here();
      break;
    }
  }
}

std::optional<RegexProgram> RegexCompiler::Run(RegexError* error) {
  int root = 0, flags = 0;
  const bool ok = ParseAlternation(false, &root, &flags);
  // The error is written on success too, as kNone.
  if (error) *error = ok ? RegexError::kNone : m_error;
  if (!ok) return std::nullopt;
  Emit(root);
  Push(RegexProgram::Op::kMatch);
  // The program keeps the counted size of the classic encoding, not its number of instructions.
  m_prog.m_encodedBytes = m_size;
  return std::move(m_prog);
}

std::optional<RegexProgram> CompileRegex(std::string_view text, RegexError* error) {
  return RegexCompiler(text).Run(error);
}

const char* RegexErrorText(RegexError error) {
  switch (error) {
    case RegexError::kNone:
      return "no error";
    case RegexError::kTooManyGroups:
      return "too many groups";
    case RegexError::kUnmatchedParen:
      return "unmatched parenthesis";
    case RegexError::kNestedRepetition:
      return "repetition follows a repetition";
    case RegexError::kEmptyOperand:
      return "repeated operand could be empty";
    case RegexError::kNothingToRepeat:
      return "repetition follows nothing";
    case RegexError::kBadRange:
      return "invalid range in brackets";
    case RegexError::kUnmatchedBracket:
      return "unmatched bracket";
    case RegexError::kTrailingBackslash:
      return "trailing backslash";
    case RegexError::kTooBig:
      return "expression too big";
  }
  return "unknown error";
}

}  // namespace qv

namespace qv {
namespace {

// Per-thread work space of the simulation: two thread lists and the marks that keep
// each program position at most once per list.
struct VmScratch {
  std::vector<int32_t> lists[2];
  std::vector<uint32_t> mark;
  std::vector<int32_t> stack;
  uint32_t generation = 0;

  // The marks are reset only when the program is longer than any seen on this thread; otherwise
  // the generation stamps make old marks stale.
  void Fit(size_t codeSize) {
    if (mark.size() < codeSize) {
      mark.assign(codeSize, 0);
      generation = 0;
    }
    for (auto& list : lists) list.reserve(codeSize);
    // Within one generation each position is marked once, and a split pushes two targets, so twice
    // the code size bounds the stack.
    stack.reserve(codeSize * 2);
  }
  uint32_t NextGeneration() {
    // When the counter wraps to 0, every mark is cleared and counting starts again at 1, so a
    // stale mark can never equal the current stamp.
    if (++generation == 0) {
      std::fill(mark.begin(), mark.end(), 0);
      generation = 1;
    }
    return generation;
  }
};

}  // namespace

bool RegexProgram::Matches(std::string_view name) const {
  name = name.substr(0, name.find('\0'));
  // Compiled programs always end in kMatch; an empty program matches nothing.
  if (m_code.empty()) return false;
  thread_local VmScratch s;
  s.Fit(m_code.size());
  std::vector<int32_t>* cur = &s.lists[0];
  std::vector<int32_t>* next = &s.lists[1];
  cur->clear();
  uint32_t gen = s.NextGeneration();

  // Follows the empty moves from `pc` at name position `pos`; character-consuming
  // instructions go into `list`. True when the program's end is reached.
  auto addThread = [&](std::vector<int32_t>& list, int32_t start, size_t pos) {
    s.stack.clear();
    s.stack.push_back(start);
    while (!s.stack.empty()) {
      const int32_t pc = s.stack.back();
      s.stack.pop_back();
      // A position already reached in this generation is skipped, so each list holds a position at
      // most once and cycles of empty moves, as in "(a*)*", end.
      if (s.mark[size_t(pc)] == gen) continue;
      s.mark[size_t(pc)] = gen;
      const Inst& in = m_code[size_t(pc)];
      switch (in.op) {
        case Op::kMatch:
          return true;
        case Op::kJmp:
          s.stack.push_back(in.x);
          break;
        case Op::kSplit:
          s.stack.push_back(in.y);
          s.stack.push_back(in.x);
          break;
        case Op::kBol:
          // "^" holds only at position 0 and "$" only at the name's end; otherwise that path
          // stops.
          if (pos == 0) s.stack.push_back(pc + 1);
          break;
        case Op::kEol:
          if (pos == name.size()) s.stack.push_back(pc + 1);
          break;
        default:
          list.push_back(pc);
          break;
      }
    }
    return false;
  };

  for (size_t pos = 0;; ++pos) {
    // The new attempt uses the same generation as the list carried over from the previous step, so
    // it adds no position that list already holds.
    if (addThread(*cur, 0, pos)) return true;  // a new attempt starts at every position
    // The name is spent; the attempt at its end, where "$" or an empty pattern can match, has just
    // been tried.
    if (pos == name.size()) return false;
    const uint8_t c = uint8_t(name[pos]);
    // A fresh stamp for building the next list, which the moves from this byte fill.
    gen = s.NextGeneration();
    next->clear();
    for (int32_t pc : *cur) {
      const Inst& in = m_code[size_t(pc)];
      bool step = false;
      switch (in.op) {
        case Op::kChar:
          step = in.ch == c;
          break;
        case Op::kAny:
          step = true;
          break;
        case Op::kClass:
          // Byte 0x41 (65) is looked up in word 1, bit 1 of the class set.
          step = (m_classes[size_t(in.x)][c >> 6] >> (c & 63)) & 1;
          break;
        default:
          break;
      }
      if (step && addThread(*next, pc + 1, pos + 1)) return true;
    }
    std::swap(cur, next);
  }
}

bool MatchRegex(const RegexProgram& program, std::string_view name) {
  return program.Matches(name);
}

}  // namespace qv

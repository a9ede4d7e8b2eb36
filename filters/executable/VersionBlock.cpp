/*
 * Holds a version resource's bytes and answers path queries over its tree of nodes. Read fetches
 * the bytes through FindVersionResource, and Assign stores them with a flag for the PE form, which
 * has UTF-16 keys and a type field. ParseNode decodes one node's header, key and value span,
 * clamping every bound to the limit it is given. Query walks down from the root node, one key per
 * path level, and Text converts a found value into a string.
 */
#include "filters/executable/VersionBlock.h"

#include "filters/common/WideText.h"
#include "filters/executable/ExeResources.h"
#include "platform/CodePage.h"

namespace qv::exe {
namespace {

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
size_t Align4(size_t offset) { return (offset + 3) & ~size_t(3); }

// Little-endian. Callers must keep at + 1 inside the block, and ParseNode's header check ensures
// that.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

}  // namespace

bool CVersionBlock::Read(FILE* file) {
  std::vector<uint8_t> bytes;
  ExeFormat format = FindVersionResource(file, kMaxBlock, &bytes);
  if (format == ExeFormat::kNone) return false;
  // Only the PE form is wide; NE blocks have byte-sized keys and values.
  Assign(std::move(bytes), format == ExeFormat::kPe);
  return true;
}

void CVersionBlock::Assign(std::vector<uint8_t> bytes, bool wide) {
  // Truncates blocks given directly, so Assign keeps the same bound as Read.
  if (bytes.size() > kMaxBlock) bytes.resize(kMaxBlock);
  m_bytes = std::move(bytes);
  m_wide = wide;
}

std::optional<CVersionBlock::Node> CVersionBlock::ParseNode(size_t begin, size_t limit) const {
  const size_t header = m_wide ? 6 : 4;
  // The header holds three u16 fields in PE (length, value length, type) and two in NE.
  if (begin >= limit || header > limit - begin) return std::nullopt;
  Node node;
  node.begin = begin;
  size_t length = U16(m_bytes, begin);
  if (length < header) return std::nullopt;  // also stops a walk over zero-length nodes
  // A length running past the limit is clamped: with begin 100, limit 200 and length 300, end
  // becomes 200.
  node.end = length > limit - begin ? limit : begin + length;
  size_t declared = U16(m_bytes, begin + 2);
  // Only wide nodes of type 1 count their value in UTF-16 units; all other values count bytes.
  bool text = m_wide && U16(m_bytes, begin + 4) == 1;

  size_t pos = begin + header;
  if (m_wide) {
    size_t keyEnd = pos;
    while (keyEnd + 1 < node.end && (m_bytes[keyEnd] | m_bytes[keyEnd + 1]) != 0) keyEnd += 2;
    // When the key has no NUL before the node's end, pos lands past it, and the next check sets
    // valueBegin to node.end.
    node.key = filter::Utf16ToAnsi(std::span(m_bytes).subspan(pos, keyEnd - pos), false, '?');
    pos = keyEnd + 2;
  } else {
    size_t keyEnd = pos;
    while (keyEnd < node.end && m_bytes[keyEnd] != 0) ++keyEnd;
    node.key.assign(reinterpret_cast<const char*>(m_bytes.data()) + pos, keyEnd - pos);
    pos = keyEnd + 1;
  }
  node.valueBegin = Align4(pos) < node.end ? Align4(pos) : node.end;
  // A text that declares 5 units takes 10 bytes, then is cut to what remains of the node.
  size_t valueBytes = text ? declared * 2 : declared;
  node.valueBytes =
      valueBytes > node.end - node.valueBegin ? node.end - node.valueBegin : valueBytes;
  size_t children = Align4(node.valueBegin + node.valueBytes);
  node.childrenBegin = children < node.end ? children : node.end;
  return node;
}

std::optional<CVersionBlock::Value> CVersionBlock::Query(std::string_view path, bool asText) const {
  // The root's own key is never compared; the first path name is looked up among the root's
  // children.
  std::optional<Node> node = ParseNode(0, m_bytes.size());
  if (!node) return std::nullopt;
  while (!path.empty()) {
    if (path.front() == '\\') {
      path.remove_prefix(1);
      continue;
    }
    size_t cut = path.find('\\');
    // Both sides are case-folded, so "stringfileinfo" matches "StringFileInfo".
    std::string key = FoldAsciiString(path.substr(0, cut));
    path = cut == std::string_view::npos ? std::string_view() : path.substr(cut);
    std::optional<Node> found;
    // Every child takes at least its header, so the walk ends within the parent.
    for (size_t at = node->childrenBegin; at < node->end;) {
      std::optional<Node> child = ParseNode(at, node->end);
      if (!child) break;
      if (FoldAsciiString(child->key) == key) {
        found = child;
        break;
      }
      // The next sibling starts at the aligned end. An aligned end at or past the parent's end
      // stops the loop.
      at = Align4(child->end);
    }
    if (!found) return std::nullopt;
    node = found;
  }

  Value value;
  std::span<const uint8_t> bytes = std::span(m_bytes).subspan(node->valueBegin, node->valueBytes);
  if (!asText) {
    value.bytes = bytes;
    value.length = bytes.size();
    return value;
  }
  // A text ends at its NUL or at its node's end, whatever its declared length says.
  bytes = std::span(m_bytes).subspan(node->valueBegin, node->end - node->valueBegin);
  size_t n = 0;
  if (m_wide) {
    while (n + 1 < bytes.size() && (bytes[n] | bytes[n + 1]) != 0) n += 2;
    // length counts UTF-16 units, while bytes.first(n) keeps n bytes, excluding the NUL.
    value.length = n / 2;
  } else {
    while (n < bytes.size() && bytes[n] != 0) ++n;
    value.length = n;
  }
  value.bytes = bytes.first(n);
  return value;
}

std::string CVersionBlock::Text(const Value& value) const {
  // Wide values use the same converter that FontNames calls with true for its UTF-16BE strings;
  // here the flag is false. Characters the code page lacks become '?'.
  if (m_wide) return filter::Utf16ToAnsi(value.bytes, false, '?');
  return std::string(reinterpret_cast<const char*>(value.bytes.data()), value.bytes.size());
}

}  // namespace qv::exe

// The registry hive's text form from arbitrary bytes. A text that parses must come
// back unchanged through Serialize and Parse: the second serialization equals the
// first, and every key and value the first hive holds is found in the second.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/catalogue/FuzzFile.h"
#include "platform/RegistryFile.h"

namespace {

void CompareKeys(const qv::CRegistryHive& a, const qv::CRegistryHive& b, const std::string& key,
                 int depth) {
  FuzzCheck(b.KeyExists(key));
  for (const qv::RegValue& v : a.Values(key)) {
    const qv::RegValue* other = b.FindValue(key, v.name);
    FuzzCheck(other != nullptr && other->type == v.type && other->data == v.data);
  }
  if (depth > 64) return;
  for (const std::string& sub : a.SubKeys(key))
    CompareKeys(a, b, key.empty() ? sub : key + "\\" + sub, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kRoot = "HKEY_CURRENT_USER";
  std::string error;
  const auto hive = qv::CRegistryHive::Parse(text, kRoot, &error);
  if (!hive) return 0;
  const std::string first = hive->Serialize(kRoot);
  const auto again = qv::CRegistryHive::Parse(first, kRoot, &error);
  FuzzCheck(again.has_value());
  FuzzCheck(again->Serialize(kRoot) == first);
  CompareKeys(*hive, *again, "", 0);
  return 0;
}

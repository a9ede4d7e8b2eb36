// Registry store: the settings service every program of the suite shares.
//
// Two hives, HKCU and HKLM, each kept as one REGEDIT4-style text file ("user.reg",
// "machine.reg") in $QV_REGISTRY_DIR (default $XDG_CONFIG_HOME/quorvane, else
// ~/.config/quorvane). Keys are paths separated by "\" and compared without regard to
// case; values are REG_SZ (ANSI bytes of the code page), REG_DWORD or REG_BINARY.
//
// Every write locks the hive file (flock on "<file>.lock"), reads it afresh, applies
// the change and replaces the file atomically (temp file + rename, mode 0600), so two
// processes that write different values lose nothing. A file that cannot be parsed is
// renamed "<file>.damaged-<time>" (kept), reported through the messages interface
// once, and the hive starts empty.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class Hive { CurrentUser, LocalMachine };

enum RegType : uint32_t { kRegSz = 1, kRegBinary = 3, kRegDword = 4 };

struct RegValue {
  std::string name;           // "" is the key's default value
  RegType type = kRegSz;
  std::vector<uint8_t> data;  // REG_SZ: the text bytes without terminator; DWORD: 4 bytes LE
};

RegValue StringValue(std::string_view name, std::string_view text);
RegValue DwordValue(std::string_view name, uint32_t value);

class Registry {
 public:
  // The process-wide store in the folder named by the environment (read when first used).
  static Registry& Instance();
  // Points Instance() at another folder (tests); also drops any cached state.
  static void ResetInstance(const std::string& dir = {});

  explicit Registry(std::string dir);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // The folder the environment names: $QV_REGISTRY_DIR, else $XDG_CONFIG_HOME/quorvane,
  // else $HOME/.config/quorvane.
  static std::string DefaultDir();
  // The path of a hive's file ("<dir>/user.reg" or "<dir>/machine.reg").
  std::string HivePath(Hive hive) const;

  const std::string& Dir() const { return m_dir; }

  bool KeyExists(Hive hive, std::string_view key) const;
  bool CreateKey(Hive hive, std::string_view key);
  // Deletes the key with every key and value below it.
  bool DeleteKeyTree(Hive hive, std::string_view key);
  bool DeleteValue(Hive hive, std::string_view key, std::string_view name);

  std::optional<std::string> GetString(Hive hive, std::string_view key,
                                       std::string_view name) const;
  std::optional<uint32_t> GetDword(Hive hive, std::string_view key, std::string_view name) const;
  std::optional<std::vector<uint8_t>> GetBinary(Hive hive, std::string_view key,
                                                std::string_view name) const;
  std::optional<RegValue> GetValue(Hive hive, std::string_view key, std::string_view name) const;

  // Setting a value creates the key and its parents.
  bool SetString(Hive hive, std::string_view key, std::string_view name, std::string_view value);
  bool SetDword(Hive hive, std::string_view key, std::string_view name, uint32_t value);
  bool SetBinary(Hive hive, std::string_view key, std::string_view name,
                 const std::vector<uint8_t>& value);
  bool SetValue(Hive hive, std::string_view key, const RegValue& value);
  // Several values of one key in one write of the hive (all or none).
  bool SetValues(Hive hive, std::string_view key, const std::vector<RegValue>& values);

  // Direct children, names as stored (original case), in stored order.
  std::vector<std::string> EnumSubKeys(Hive hive, std::string_view key) const;
  std::vector<RegValue> EnumValues(Hive hive, std::string_view key) const;

 private:
  class CHiveCache;
  template <class Change>
  bool Modify(Hive hive, Change change);
  template <class Query>
  auto Read(Hive hive, Query query) const;

  std::string m_dir;
  mutable std::mutex m_mutex;  // guards the folder and the caches
  mutable std::unique_ptr<CHiveCache> m_cache[2];  // the last parsed text of each hive
};

}  // namespace qv

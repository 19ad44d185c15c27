// The key-value preferences store: the game's whole profile lives here.
// Values are 32-bit ints, 32-bit floats or UTF-8 texts. An absent key reads 0, 0.0 or "";
// a key stored with another kind reads as absent for that kind. Every set is written
// through at once. Keys are never deleted by the game (delete_key exists for tools/tests).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nl {

enum class PrefKind { int_, float_, string_ };

struct PrefEntry {
  std::string key;
  PrefKind kind;
  std::int32_t i = 0;
  float f = 0;
  std::string s;
};

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual bool has_key(std::string_view key) const = 0;
  virtual std::optional<PrefEntry> get(std::string_view key) const = 0;
  // The stored entry without a copy (reads in frame steps must not allocate); valid until
  // the next write or removal. nullptr when absent.
  virtual const PrefEntry* find(std::string_view key) const = 0;
  virtual void set(const PrefEntry& entry) = 0;
  virtual void remove(std::string_view key) = 0;
  virtual void clear() = 0;
  virtual std::vector<PrefEntry> all() const = 0;  // sorted by key
  virtual bool persistent() const = 0;             // false for memory stores (and after a disk failure)
};

// A stored value as the log and messages show it: "the text \"999\"", "the whole number 5";
// texts are cut at about max bytes, control bytes and quotes written as \xHH.
std::string describe_pref(const PrefEntry& e);
std::string printable_pref_text(std::string_view text, size_t max = 60);

// Static facade over the process's current store, as game code uses it. A key read with
// another kind than it holds reads as absent; the first such read of each key is logged
// with what the key holds (the next save of the key replaces it).
class Prefs {
 public:
  static bool has_key(std::string_view key);
  static std::int32_t get_int(std::string_view key);
  static float get_float(std::string_view key);
  static std::string get_string(std::string_view key);
  static void set_int(std::string_view key, std::int32_t v);
  static void set_float(std::string_view key, float v);
  static void set_string(std::string_view key, std::string_view v);
  static void delete_key(std::string_view key);
  static void clear();

  // The current store. Until one is set, a memory store is used.
  static PrefsStore& store();
  static void set_store(std::unique_ptr<PrefsStore> store);
};

}  // namespace nl

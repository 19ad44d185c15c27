// A preferences store that lives in memory only: tests, --memory-profile, and the fallback
// when the profile database cannot be written. Same reading rules as the disk store.
#pragma once

#include <map>
#include <string>

#include "platform/prefs/prefs.h"

namespace nl {

class MemoryPrefsStore final : public PrefsStore {
 public:
  MemoryPrefsStore() = default;
  // Starts with a copy of the given entries (used when the disk store falls back to memory).
  explicit MemoryPrefsStore(const std::vector<PrefEntry>& entries);

  bool has_key(std::string_view key) const override;
  std::optional<PrefEntry> get(std::string_view key) const override;
  const PrefEntry* find(std::string_view key) const override;
  void set(const PrefEntry& entry) override;
  void remove(std::string_view key) override;
  void clear() override;
  std::vector<PrefEntry> all() const override;
  bool persistent() const override { return false; }

 private:
  std::map<std::string, PrefEntry, std::less<>> entries_;
};

}  // namespace nl

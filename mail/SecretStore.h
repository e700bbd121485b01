#pragma once
// The mailbox password in the desktop's secret store (through QtKeychain), where one runs.
// Nothing falls back to a plain file here: when no store answers, the caller decides (Pellory
// keeps the password only when the user asks it to, in its owner-only settings file).

#include <QString>
#include <optional>

namespace kelvane::mail {

// Whether a secret store answers on this desktop (asked once per run).
bool SecretStoreAvailable();

// The secret kept under `key`; nothing when there is none or no store answers.
std::optional<QString> ReadSecret(const QString& key);
// Keeps `secret` under `key` (an empty secret removes it); false when no store took it.
bool WriteSecret(const QString& key, const QString& secret);

}  // namespace kelvane::mail

/*
 * Keeps one password per account in the session's secret service through libsecret's blocking
 * calls. Storing, looking up and removing pass the same schema and the same two attributes, so
 * what one writes the others find. Each hands its GError to one helper, which frees it and leaves
 * a plain yes or no.
 */
#include "platform/SecretServiceStore.h"

#include <libsecret/secret.h>

namespace plovik {

namespace {

const SecretSchema* schema() {
  static const SecretSchema plovikSchema = [] {
    SecretSchema built{};
    built.name = "org.plovik.Credential";
    built.flags = SECRET_SCHEMA_NONE;
    built.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
    // The entries after this one stay zeroed, and a null name ends the attribute list.
    built.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return built;
  }();
  return &plovikSchema;
}

constexpr const char* kApplication = "Plovik";

// Answers whether the call succeeded; the error text is dropped because it may quote the account.
bool succeeded(GError* error) {
  if (!error) return true;
  g_error_free(error);
  return false;
}

}  // namespace

bool SecretServiceStore::store(const std::string& account, const std::string& secret) {
  GError* error = nullptr;
  const gboolean stored = secret_password_store_sync(
      schema(), SECRET_COLLECTION_DEFAULT, "Plovik mail password", secret.c_str(), nullptr, &error,
      "application", kApplication, "account", account.c_str(), nullptr);
  return succeeded(error) && stored;
}

std::optional<std::string> SecretServiceStore::lookup(const std::string& account) {
  GError* error = nullptr;
  gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "application", kApplication,
                                              "account", account.c_str(), nullptr);
  // No error and a null secret means that nothing is stored for the account.
  if (!succeeded(error) || !secret) return std::nullopt;
  std::string value = secret;
  secret_password_free(secret);
  return value;
}

bool SecretServiceStore::remove(const std::string& account) {
  GError* error = nullptr;
  // The result is ignored because it is also false when nothing matched: removing an absent
  // account succeeds.
  secret_password_clear_sync(schema(), nullptr, &error, "application", kApplication, "account",
                             account.c_str(), nullptr);
  return succeeded(error);
}

}  // namespace plovik

// Keys kept in the desktop's Secret Service through libsecret's synchronous calls.
#include "platform/protection/SecretServiceKeys.h"

#include <libsecret/secret.h>

#include <memory>
#include <mutex>

namespace Orvane::Platform::SecretServiceKeys {

namespace {

// Items are looked up by this attribute and the schema name, so changing either one would hide
// keys already stored.
constexpr const char* IdAttribute = "key-id";

const SecretSchema& Schema()
{
    // Built once on first use and kept for the life of the process. The entry with a null name
    // ends the attribute list for libsecret.
    static const SecretSchema schema = [] {
        SecretSchema made {};
        made.name = "org.orvane.ZiverQuorin.Key";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {IdAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return schema;
}

// These deleters tie each GLib or libsecret object to its own release function, so early returns
// and exceptions free it too. unique_ptr does not call them for null.
struct ErrorDeleter {
    void operator()(GError* error) const noexcept { g_error_free(error); }
};
struct ObjectDeleter {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};
struct TableDeleter {
    void operator()(GHashTable* table) const noexcept { g_hash_table_unref(table); }
};
struct ValueDeleter {
    void operator()(SecretValue* value) const noexcept { secret_value_unref(value); }
};

using Service = std::unique_ptr<SecretService, ObjectDeleter>;

// Takes ownership of the error. Its message is copied into the exception before the error is freed
// during unwinding, and a null error is reported as "no answer".
[[noreturn]] void Fail(const std::string& step, GError* error)
{
    const std::unique_ptr<GError, ErrorDeleter> owned(error);
    throw ServiceFailure(step + ": " + (error != nullptr ? error->message : "no answer"));
}

// GLib ends a process whose shared session bus connection closes unless told otherwise; a
// desktop session that drops its bus must cost the program its keyring, not its life.
void KeepProcessWhenBusCloses()
{
    static std::once_flag done;
    std::call_once(done, [] {
        GError* error = nullptr;
        if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)) {
            g_dbus_connection_set_exit_on_close(bus, FALSE);
            g_object_unref(bus);
        } else if (error != nullptr) {
            g_error_free(error);
        }
    });
}

Service Connected()
{
    // Comes before the libsecret call so that exit-on-close is dealt with before this code uses
    // the session bus through libsecret.
    KeepProcessWhenBusCloses();
    GError* error = nullptr;
    // The flag has the session for transferring secrets set up now, so a failure there surfaces
    // here, not in a later lookup or store.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (service == nullptr) {
        Fail("Secret Service", error);
    }
    return Service(service);
}

// The table frees its keys and values with g_free, so both must be heap copies; inserting
// IdAttribute itself would free a constant.
std::unique_ptr<GHashTable, TableDeleter> Attributes(const std::string& id)
{
    std::unique_ptr<GHashTable, TableDeleter> attributes(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(attributes.get(), g_strdup(IdAttribute), g_strdup(id.c_str()));
    return attributes;
}

}

// Never reports a ServiceFailure: no service, no default collection and a locked one all give
// false, on which MasterKey falls back to the key file when making a key.
bool Ready()
{
    try {
        const Service service = Connected();
        GError* error = nullptr;
        SecretCollection* collection = secret_collection_for_alias_sync(
            service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
        // A null collection without an error means that no default collection exists, so the error
        // may only be freed when it is set.
        if (collection == nullptr) {
            if (error != nullptr) {
                g_error_free(error);
            }
            return false;
        }
        const bool locked = secret_collection_get_locked(collection) != FALSE;
        g_object_unref(collection);
        return !locked;
    } catch (const ServiceFailure&) {
        return false;
    }
}

std::optional<std::vector<unsigned char>> Find(const std::string& id)
{
    const Service service = Connected();
    const auto attributes = Attributes(id);
    GError* error = nullptr;
    const std::unique_ptr<SecretValue, ValueDeleter> value(
        secret_service_lookup_sync(service.get(), &Schema(), attributes.get(), nullptr, &error));
    // Checked before the value, because a failed lookup also yields null and would otherwise pass
    // for "no such item". MasterKey reports the two cases differently.
    if (error != nullptr) {
        Fail("Secret Service lookup", error);
    }
    if (!value) {
        return std::nullopt;
    }
    // The bytes belong to the value, so they are copied before it is released. The explicit length
    // matters because a binary key may contain zero bytes.
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return std::vector<unsigned char>(bytes, bytes + length);
}

// Storing under an id already present updates that item. MasterKey draws a random id for each new
// key and reads the key back with Find before recording its place.
void Store(const std::string& id, std::span<const unsigned char> key)
{
    const Service service = Connected();
    const auto attributes = Attributes(id);
    // The size is passed explicitly: a length of -1 would make libsecret stop at the first zero
    // byte, which a random key may well contain.
    const std::unique_ptr<SecretValue, ValueDeleter> value(secret_value_new(
        reinterpret_cast<const gchar*>(key.data()), static_cast<gssize>(key.size()), "application/octet-stream"));
    GError* error = nullptr;
    const gboolean stored = secret_service_store_sync(service.get(), &Schema(), attributes.get(),
        SECRET_COLLECTION_DEFAULT, "Ziver Quorin protection key", value.get(), nullptr, &error);
    if (stored == FALSE) {
        Fail("Secret Service store", error);
    }
}

}

/*
 * Answers the web view's requests for the application's scheme from the embedded assets, and tells
 * which addresses belong to the interface. A request is looked up by its path, decompressed and
 * returned from memory with its content type; a failed lookup or decompression finishes it with an
 * error instead.
 */
#include "host/gtk/asset_scheme.h"

#include <cstring>
#include <string>

#include "host/assets.h"

namespace snibo {

namespace {

void serve_asset(WebKitURISchemeRequest* request, gpointer)
{
    const char* path = webkit_uri_scheme_request_get_path(request);
    auto asset = find_asset(embedded_assets(), path && *path ? path : "/");
    if (!asset) {
        g_autoptr(GError) error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no asset %s", path);
        webkit_uri_scheme_request_finish_error(request, error);
        return;
    }
    auto content = decompress_asset(*asset);
    if (!content) {
        g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, content.error().message.c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        return;
    }
    // Read before the move below, which leaves the content's size unspecified.
    auto size = static_cast<gint64>(content->size());
    auto* owned = new std::string(std::move(*content));
    // The bytes point into the heap string without copying it. The string is deleted with their
    // last reference, which may be after this function has returned.
    g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
    g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
    g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(stream, size);
    std::string content_type(asset->content_type);
    webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
    webkit_uri_scheme_request_finish_with_response(request, response);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context)
{
    webkit_web_context_register_uri_scheme(context, app_scheme, serve_asset, nullptr, nullptr);
    // A secure scheme makes the page a secure context (storage, media, clipboard behave as on https).
    auto* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, app_scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, app_scheme);
}

bool is_app_uri(const char* uri)
{
    if (!uri)
        return false;
    auto origin_length = std::strlen(app_origin);
    return std::strncmp(uri, app_origin, origin_length) == 0 &&
        (uri[origin_length] == '/' || uri[origin_length] == '\0');
}

}  // namespace snibo

// A GStreamer source for the player's "snibo-media://TOKEN/<percent-encoded path>" addresses,
// loaded into WebKit's web process. It asks the program for the file over the media socket
// (named by SNIBO_MEDIA_SOCKET), which opens it after the scope checks and hands over the
// descriptor; reading it directly lets the demuxer pull any byte range at once, as it does for
// local files, instead of waiting on the network process after each seek.
#include <gst/base/gstbasesrc.h>
#include <gst/gst.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "host/media_socket.h"

namespace {

struct MediaSource {
    GstBaseSrc parent;
    gchar* uri;
    int fd;
    guint64 size;
    bool pull;
};

struct MediaSourceClass {
    GstBaseSrcClass parent;
};

void media_source_uri_handler_init(gpointer iface, gpointer);

#define MEDIA_SOURCE(object) (reinterpret_cast<MediaSource*>(object))

G_DEFINE_TYPE_WITH_CODE(MediaSource, media_source, GST_TYPE_BASE_SRC,
    G_IMPLEMENT_INTERFACE(GST_TYPE_URI_HANDLER, media_source_uri_handler_init))

GstStaticPadTemplate source_template = GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);

const std::string scheme_prefix = std::string(snibo::player_media_scheme) + ":/";

// Whether the demuxer of the file's kind does better pushed than pulled, judged by the file's
// first bytes. Pulled, a Matroska or WebM file that stores no length (as browsers record them)
// is given its last cluster's start as its length, a fraction of a second short, and kept at
// it; an MPEG transport stream that starts late shows the wrong frames after a seek. Pushed,
// both behave as when the player reads them from a server. Every other kind is pulled, which
// is what makes seeking quick; some (an AVI with its index at the end) cannot be pushed at all.
bool better_pushed(int fd)
{
    unsigned char head[189] = {};
    auto got = ::pread(fd, head, sizeof head, 0);
    bool matroska = got >= 4 && head[0] == 0x1A && head[1] == 0x45 && head[2] == 0xDF && head[3] == 0xA3;
    bool transport_stream = got >= 189 && head[0] == 0x47 && head[188] == 0x47;
    return matroska || transport_stream;
}

gboolean media_source_start(GstBaseSrc* base)
{
    auto* self = MEDIA_SOURCE(base);
    std::string uri = self->uri ? self->uri : "";
    if (!uri.starts_with(scheme_prefix)) {
        GST_ELEMENT_ERROR(self, RESOURCE, NOT_FOUND, ("No media address"), (nullptr));
        return FALSE;
    }
    const char* socket = std::getenv("SNIBO_MEDIA_SOCKET");
    auto fd = snibo::receive_media_file(socket ? socket : "", std::string_view(uri).substr(scheme_prefix.size()));
    if (!fd) {
        GST_ELEMENT_ERROR(self, RESOURCE, NOT_FOUND, ("%s", fd.error().message.c_str()), ("%s", uri.c_str()));
        return FALSE;
    }
    struct stat status {};
    if (::fstat(*fd, &status) != 0) {
        // Reported before closing, which may change errno.
        GST_ELEMENT_ERROR(self, RESOURCE, OPEN_READ, (nullptr), GST_ERROR_SYSTEM);
        ::close(*fd);
        return FALSE;
    }
    self->fd = *fd;
    self->size = static_cast<guint64>(status.st_size);
    self->pull = !better_pushed(*fd);
    return TRUE;
}

// Offers pulling any range, as GStreamer's own file source does, unless the file's kind is
// better pushed; seeks are then sent here as byte seeks.
gboolean media_source_query(GstBaseSrc* base, GstQuery* query)
{
    if (GST_QUERY_TYPE(query) == GST_QUERY_SCHEDULING && !MEDIA_SOURCE(base)->pull) {
        gst_query_set_scheduling(query, GST_SCHEDULING_FLAG_SEEKABLE, 1, -1, 0);
        gst_query_add_scheduling_mode(query, GST_PAD_MODE_PUSH);
        return TRUE;
    }
    return GST_BASE_SRC_CLASS(media_source_parent_class)->query(base, query);
}

gboolean media_source_stop(GstBaseSrc* base)
{
    auto* self = MEDIA_SOURCE(base);
    if (self->fd >= 0)
        ::close(self->fd);
    self->fd = -1;
    return TRUE;
}

gboolean media_source_get_size(GstBaseSrc* base, guint64* size)
{
    *size = MEDIA_SOURCE(base)->size;
    return TRUE;
}

gboolean media_source_is_seekable(GstBaseSrc*) { return TRUE; }

GstFlowReturn media_source_fill(GstBaseSrc* base, guint64 offset, guint length, GstBuffer* buffer)
{
    auto* self = MEDIA_SOURCE(base);
    if (offset >= self->size)
        return GST_FLOW_EOS;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE))
        return GST_FLOW_ERROR;
    ssize_t got;
    while ((got = ::pread(self->fd, map.data, length, static_cast<off_t>(offset))) < 0 && errno == EINTR) {}
    gst_buffer_unmap(buffer, &map);
    if (got < 0) {
        GST_ELEMENT_ERROR(self, RESOURCE, READ, (nullptr), GST_ERROR_SYSTEM);
        return GST_FLOW_ERROR;
    }
    if (got == 0)
        return GST_FLOW_EOS;
    gst_buffer_resize(buffer, 0, got);
    GST_BUFFER_OFFSET(buffer) = offset;
    GST_BUFFER_OFFSET_END(buffer) = offset + static_cast<guint64>(got);
    return GST_FLOW_OK;
}

void media_source_finalize(GObject* object)
{
    g_free(MEDIA_SOURCE(object)->uri);
    G_OBJECT_CLASS(media_source_parent_class)->finalize(object);
}

void media_source_init(MediaSource* self)
{
    self->fd = -1;
    self->pull = true;
    // Reads as large as the local file source's.
    gst_base_src_set_blocksize(GST_BASE_SRC(self), 256 * 1024);
}

void media_source_class_init(MediaSourceClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = media_source_finalize;
    auto* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element, &source_template);
    gst_element_class_set_static_metadata(
        element, "snibo media source", "Source/File", "Reads a local video the program allows", "snibo");
    auto* base = GST_BASE_SRC_CLASS(klass);
    base->start = media_source_start;
    base->stop = media_source_stop;
    base->get_size = media_source_get_size;
    base->is_seekable = media_source_is_seekable;
    base->fill = media_source_fill;
    base->query = media_source_query;
}

GstURIType media_source_uri_type(GType) { return GST_URI_SRC; }

const gchar* const* media_source_protocols(GType)
{
    static const std::string scheme(snibo::player_media_scheme);
    static const gchar* protocols[] = {scheme.c_str(), nullptr};
    return protocols;
}

gchar* media_source_get_uri(GstURIHandler* handler) { return g_strdup(MEDIA_SOURCE(handler)->uri); }

gboolean media_source_set_uri(GstURIHandler* handler, const gchar* uri, GError**)
{
    auto* self = MEDIA_SOURCE(handler);
    g_free(self->uri);
    self->uri = g_strdup(uri);
    return TRUE;
}

void media_source_uri_handler_init(gpointer iface, gpointer)
{
    auto* handler = static_cast<GstURIHandlerInterface*>(iface);
    handler->get_type = media_source_uri_type;
    handler->get_protocols = media_source_protocols;
    handler->get_uri = media_source_get_uri;
    handler->set_uri = media_source_set_uri;
}

gboolean plugin_init(GstPlugin* plugin)
{
    return gst_element_register(plugin, "snibomediasrc", GST_RANK_PRIMARY, media_source_get_type());
}

}  // namespace

#define PACKAGE "snibo"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, snibomedia, "The player's access to local media", plugin_init,
    "1", "Proprietary", "snibo", "https://snibo.app")

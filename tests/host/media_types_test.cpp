#include <gtest/gtest.h>

#include "host/media_types.h"

namespace snibo {
namespace {

// Every extension the media server has always known keeps the type it was served as.
TEST(MediaTypes, ServesKnownExtensionsAsBefore)
{
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {
        {"/v/a.mp4", "video/mp4"},
        {"/v/a.m4v", "video/x-m4v"},
        {"/v/a.webm", "video/webm"},
        {"/v/a.mkv", "video/x-matroska"},
        {"/v/a.mov", "video/quicktime"},
        {"/v/a.avi", "video/x-msvideo"},
        {"/v/a.ts", "video/mp2t"},
        {"/v/a.mts", "video/mp2t"},
        {"/v/a.m2ts", "video/mp2t"},
        {"/v/a.mpg", "video/mpeg"},
        {"/v/a.mpeg", "video/mpeg"},
        {"/v/a.ogv", "video/ogg"},
        {"/v/a.ogg", "audio/ogg"},
        {"/v/a.3gp", "video/3gpp"},
        {"/v/a.flv", "video/x-flv"},
        {"/v/a.wmv", "video/x-ms-wmv"},
        {"/v/a.mp3", "audio/mpeg"},
        {"/v/a.m4a", "audio/mp4"},
        {"/v/a.wav", "audio/wav"},
        {"/v/a.flac", "audio/flac"},
        {"/v/a.opus", "audio/opus"},
        {"/v/a.gif", "image/gif"},
        {"/v/a.png", "image/png"},
        {"/v/a.jpg", "image/jpeg"},
        {"/v/a.jpeg", "image/jpeg"},
        {"/v/a.webp", "image/webp"},
    };
    for (auto [path, type] : cases)
        EXPECT_EQ(served_media_type(path), type) << path;
}

TEST(MediaTypes, JudgesOnlyTheLastExtensionOfTheFileName)
{
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {
        {"/v/LOUD.MP4", "video/mp4"},
        {"/v/Clip.Mov", "video/quicktime"},
        {"/v/a.mp4.txt", "application/octet-stream"},
        {"/v/a.txt.mp4", "video/mp4"},
        {"/v/no extension", "application/octet-stream"},
        {"/v/folder.mp4/file", "application/octet-stream"},
        {"/v/trailing.", "application/octet-stream"},
        {"/v/.mp4", "video/mp4"},
    };
    for (auto [path, type] : cases)
        EXPECT_EQ(served_media_type(path), type) << path;
}

}  // namespace
}  // namespace snibo

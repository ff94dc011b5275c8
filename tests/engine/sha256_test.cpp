/*
 * Checks SHA-256 in three forms: one call over a string, a running hash fed in pieces, and a whole
 * file. The string form is held against known digests and then serves as the reference for the
 * other two, so look into a failure there first. The file form is also compared with the system's
 * sha256sum program, which has to be installed.
 */
#include <gtest/gtest.h>

#include "engine/sha256.h"
#include "support/support.h"

namespace snibo {
namespace {

struct Vector {
    std::string input;
    const char* digest;
};

TEST(Sha256, MatchesTheStandardTestVectors)
{
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits in the first block's padding.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The message is cut to 60 characters, or the million-byte input would flood the log.
    for (const auto& vector : vectors)
        EXPECT_EQ(sha256_hex(vector.input), vector.digest) << vector.input.substr(0, 60);
}

TEST(Sha256, FeedingInPiecesGivesTheSameDigest)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += std::to_string(i * 7919) + ",";
    Sha256 hash;
    std::size_t at = 0;
    // Piece sizes that straddle block boundaries in every way.
    for (std::size_t piece = 1; at < text.size(); piece = piece * 3 % 127 + 1) {
        // Pieces run 1, 4, 13, 40, 121, 110 and so on, staying between 1 and 127, so the position
        // moves on in each round. substr shortens the last piece to what is left.
        hash.update(std::string_view(text).substr(at, piece));
        at += piece;
        // Reading the digest midway must not disturb the running hash.
        (void)hash.hex_digest();
    }
    EXPECT_EQ(hash.hex_digest(), sha256_hex(text));
}

TEST(Sha256, HashesAFileLargerThanItsReadBuffer)
{
    test::TempDir dir;
    std::string content;
    for (int i = 0; content.size() < 300'000; ++i)
        content += std::to_string(i * i) + "\n";
    test::write_file(dir / "data", content);

    auto digest = sha256_file(dir / "data");
    ASSERT_TRUE(digest) << digest.error().message;
    auto reference = test::run_command({"sha256sum", (dir / "data").string()});
    // sha256sum prints 64 hex digits before the file name.
    EXPECT_EQ(*digest, reference.output.substr(0, 64));
    EXPECT_EQ(*digest, sha256_hex(content));
}

TEST(Sha256, ReportsAFileThatCannotBeRead)
{
    test::TempDir dir;
    auto missing = sha256_file(dir / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "No such file or directory (os error 2)");
    // Linux opens a folder read-only without complaint; it is the read that fails.
    auto folder = sha256_file(dir.path());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().message, "Is a directory (os error 21)");
}

}  // namespace
}  // namespace snibo

// The texture loaders over a folder of resources: a PNG written here decodes to its pixels; a
// corrupt, empty, missing or out-of-folder resource is a logged error and gives none.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "services/placeholders/LoadResource.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using ZEQ::BinaryLoadResource;
using ZEQ::LoadResource;

// The PNG writer's output callback. The context is the vector to fill, and appending keeps the
// result right even if the data arrives in several pieces.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Gives each test a resource folder with a "ui" subfolder, and one small PNG in memory whose
// pixels are known.
class LoadResourceTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The test's name and the process id keep test runs that happen at the same time out of
        // each other's folders.
        m_Root = fs::temp_directory_path() /
                 ("huestack-resources-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "-" + std::to_string(::getpid()));
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "ui");
        // 3 x 2 pixels, every one different, so a swapped row or channel shows.
        m_Pixels.clear();
        // All values fit into a byte, so the casts lose nothing: the last pixel, i = 5, is 200,
        // 105, 35, 250.
        for (int i = 0; i < 6; ++i)
            m_Pixels.insert(m_Pixels.end(), {static_cast<std::uint8_t>(40 * i), static_cast<std::uint8_t>(255 - 30 * i),
                                             static_cast<std::uint8_t>(7 * i), static_cast<std::uint8_t>(255 - i)});
        // 3 wide, 2 high, 4 channels, and 3 * 4 = 12 bytes from one row to the next.
        stbi_write_png_to_func(AppendBytes, &m_Png, 3, 2, 4, m_Pixels.data(), 3 * 4);
        ASSERT_FALSE(m_Png.empty());
    }
    void TearDown() override {
        fs::remove_all(m_Root);
        EngineTest::TearDown();
    }
    // The name is relative to the root and may climb out of it with "..". The folder it names must
    // exist already, since the stream does not create one.
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(m_Root / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path m_Root;
    std::vector<std::uint8_t> m_Pixels;
    std::vector<std::uint8_t> m_Png;
};

TEST_F(LoadResourceTest, APngDecodesToItsPixelsThroughBothLoaders) {
    Write("ui/star.png", m_Png);
    Write("ui/star_raw.bytes", m_Png);
    LoadResource plain(m_Root);
    BinaryLoadResource binary(m_Root);
    // The paths carry no extension because each loader adds its own: ".png" for the plain one and
    // ".bytes" for the binary one.
    const std::pair<ZEQ::ILoadResourceService*, const char*> loaders[] = {{&plain, "ui/star"}, {&binary, "ui/star_raw"}};
    for (const auto& [loader, path] : loaders) {
        SCOPED_TRACE(path);
        const auto texture = loader->LoadTexture2D(path);
        ASSERT_TRUE(texture.has_value());
        EXPECT_EQ(texture->width, 3);
        EXPECT_EQ(texture->height, 2);
        // PNG is lossless, so the pixels must match byte for byte.
        EXPECT_EQ(texture->rgba, m_Pixels);
    }
}

TEST_F(LoadResourceTest, BadOrMissingResourcesGiveNoneAndAnError) {
    std::vector<std::uint8_t> truncated(m_Png.begin(), m_Png.begin() + static_cast<std::ptrdiff_t>(m_Png.size() / 2));
    std::vector<std::uint8_t> garbled = m_Png;
    // The first 8 bytes, the PNG signature, stay intact. The data still looks like a PNG at its
    // start and fails only further in.
    for (std::size_t i = 8; i < garbled.size(); ++i) garbled[i] = static_cast<std::uint8_t>(garbled[i] ^ 0x5A);
    const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    Write("truncated.bytes", truncated);
    Write("garbled.bytes", garbled);
    Write("text.bytes", text);
    Write("empty.bytes", {});
    Write("truncated.png", truncated);
    // A folder that bears the name of an asset must count as missing, not be opened as a file.
    fs::create_directories(m_Root / "folder.bytes");
    // A valid image beside the root. The refusal below must therefore come from the path, since
    // the file exists and would decode.
    Write("../outside.bytes", m_Png);

    // Points at text.bytes, which does exist, so being absolute is the only reason left for the
    // error. The string must outlive the cases, which keep a pointer into it.
    const std::string absolute = (m_Root / "text").string();
    LoadResource plain(m_Root);
    BinaryLoadResource binary(m_Root);
    struct Case {
        ZEQ::ILoadResourceService* loader;
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {&binary, "truncated", "is not a readable image"},
        {&binary, "garbled", "is not a readable image"},
        {&binary, "text", "is not a readable image"},
        {&binary, "empty", "is empty, not an image"},
        {&binary, "missing", "no raw data asset \"missing\""},
        {&binary, "folder", "no raw data asset \"folder\""},
        {&binary, "../outside", "leaves the resources"},
        {&binary, "ui/../../outside", "leaves the resources"},
        {&binary, absolute.c_str(), "is absolute"},
        {&plain, "truncated", "is not a readable image"},
        {&plain, "missing", "no texture \"missing\""},
        {&plain, "../outside", "leaves the resources"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Several cases expect the same message, so one left over from an earlier case would hide
        // a missing error.
        m_Log->Clear();
        EXPECT_FALSE(c.loader->LoadTexture2D(c.path).has_value());
        EXPECT_TRUE(Logged(Engine::LogSeverity::Error, c.error)) << c.error;
    }
    // This file lies outside the root, so TearDown would not remove it.
    fs::remove(m_Root.parent_path() / "outside.bytes");
}

TEST_F(LoadResourceTest, AnEmptyPathGivesNone) {
    // An empty path plus an extension would name exactly these two files. Both hold a valid image,
    // so a loader that did not refuse the empty path would return a texture.
    Write(".png", m_Png);
    Write(".bytes", m_Png);
    EXPECT_FALSE(LoadResource(m_Root).LoadTexture2D("").has_value());
    EXPECT_FALSE(BinaryLoadResource(m_Root).LoadTexture2D("").has_value());
}

TEST_F(LoadResourceTest, DecodeImageRefusesAPictureLargerThanTheSideLimit) {
    // One pixel past the limit. The picture is a single row high, so it goes over on its width
    // alone and the buffer stays small at wide * 4 bytes.
    const int wide = ZEQ::ResourceFolder::MAX_SIDE + 1;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(wide) * 4u, 200);
    std::vector<std::uint8_t> png;
    stbi_write_png_to_func(AppendBytes, &png, wide, 1, 4, row.data(), wide * 4);
    // Makes sure that the writer produced a picture, so that the refusal below belongs to the
    // decoder.
    ASSERT_FALSE(png.empty());
    EXPECT_FALSE(ZEQ::DecodeImage(png, "wide").has_value());
    EXPECT_TRUE(Logged(Engine::LogSeverity::Error, "wide is not a readable image"));
}

}  // namespace

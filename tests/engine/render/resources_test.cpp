// Bad input: a missing texture, mesh or atlas sprite is a visible stand-in after exactly one
// error line naming it; a broken shader is an error with the driver's message; a screenshot that
// cannot be written is an error line and the run goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/render/image_io.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

namespace render_test {
namespace {

using namespace engine;

// The process id keeps test processes that run side by side out of each other's files. Calls
// within one process give the same folder, so a test that uses it deletes it at its end.
std::filesystem::path TempDir() {
    auto dir = std::filesystem::temp_directory_path() / ("popdoll_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(Placeholders, MissingTextureIsMagentaWithOneErrorLine) {
    ErrorLines errors;
    auto a = Texture::Load("Textures/not_there.png");
    auto b = Texture::Load("Textures/not_there.png");
    // This has to be a fatal check: the next line reads element 0, which does not exist if nothing
    // was logged.
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("Textures/not_there.png"), std::string::npos);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a->isPlaceholder());
    const Color c = a->GetPixel(0, 0);
    EXPECT_EQ(c, Color(1, 0, 1, 1));
}

TEST(Placeholders, MissingMeshIsABoxWithOneErrorLine) {
    ErrorLines errors;
    auto mesh = Mesh::Load("Models/not_there.obj");
    Mesh::Load("Models/not_there.obj");
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("Models/not_there.obj"), std::string::npos);
    EXPECT_TRUE(mesh->isPlaceholder());
    // Six faces of two triangles make 12. The extent is half a side, so 0.5 means a box one unit
    // wide.
    EXPECT_EQ(mesh->triangleCount(), 12);
    EXPECT_NEAR(mesh->bounds().extents.x, 0.5f, 1e-6f);
}

TEST(Placeholders, AtlasReadsSpritesAndMissingNamesAreMagenta) {
    const auto dir = TempDir();
    // A 4 × 2 picture: left half red, right half blue.
    render::Image image;
    image.width = 4;
    image.height = 2;
    // Four bytes go in per pixel, row after row. Both rows are alike, so the colour checks do not
    // depend on which row is stored first.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            image.rgba.insert(image.rgba.end(), {std::uint8_t(x < 2 ? 255 : 0), 0, std::uint8_t(x < 2 ? 0 : 255), 255});
    ASSERT_TRUE(render::WritePng((dir / "UI.png").string(), image));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the atlas reads it.
    std::ofstream(dir / "UI.json") << R"({"sprites": [{"name": "red", "x": 0, "y": 0, "w": 2, "h": 2},
        {"name": "blue", "x": 2, "y": 0, "w": 2, "h": 2, "border": [1, 0, 0, 1]}]})";
    ErrorLines errors;
    auto atlas = SpriteAtlas::Load((dir / "UI").string());
    EXPECT_TRUE(errors.lines.empty());
    auto blue = atlas->GetSprite("blue");
    EXPECT_EQ(blue->rect.x, 2);
    EXPECT_EQ(blue->border, Vector4(1, 0, 0, 1));
    // The blue sprite starts at column 2, the first column written with blue, so a wrong offset
    // would read red here.
    EXPECT_EQ(blue->texture->GetPixel(static_cast<int>(blue->rect.x), 0), Color(0, 0, 1, 1));
    auto missing = atlas->GetSprite("green");
    // A repeated request for the missing name must stay silent; the count below is still one.
    atlas->GetSprite("green");
    EXPECT_TRUE(missing->isPlaceholder());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("green"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST_F(GlTest, BrokenShaderReportsTheDriversMessage) {
    ErrorLines errors;
    render::ShaderProgram program;
    // Only the vertex shader is broken, by a name it never declares. The fragment shader is valid,
    // so it adds no error of its own.
    const bool built =
        program.Build("Broken", "#version 300 es\nvoid main() { gl_Position = vec4(undefinedThing); }\n",
                      "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    EXPECT_FALSE(built);
    EXPECT_FALSE(program.valid());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("Broken"), std::string::npos);
    // The identifier occurs in the source but not in the program's name, so finding it shows that
    // the compile message was passed on.
    EXPECT_NE(errors.lines[0].find("undefinedThing"), std::string::npos)
        << "the driver's own words: " << errors.lines[0];
}

TEST_F(GlTest, UnwritableScreenshotIsAnErrorLineAndTheNextOneStillWorks) {
    const auto dir = TempDir();
    const std::string good = (dir / "shot.png").string();
    // Nothing creates the folder in between, so the file cannot be opened for writing.
    const std::string bad = (dir / "no_such_folder" / "shot.png").string();
    ErrorLines errors;
    // The bad path is queued first, so a writer that gave up at its first failure would lose the
    // good picture too.
    Screen::Capture(bad);
    Screen::Capture(good);
    Draw();
    Renderer::Get().WriteCaptures(Screen::width(), Screen::height());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find(bad), std::string::npos);
    const render::Image written = render::ReadImageFile(good);
    EXPECT_EQ(written.width, 540);
    EXPECT_EQ(written.height, 960);
    EXPECT_FALSE(Screen::capturePending());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace render_test

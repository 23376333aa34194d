// The upload reads the caller's pixels and nothing after them: each image is
// placed so that its last byte is the last one before an unreadable page, as
// a file read into memory or a decoded buffer may end, and uploaded at every
// detail level.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "support/GlTestWindow.h"
#include "engine/GLTextureManager.h"

namespace
{

// Pixels whose last byte ends right before a page that cannot be read.
class GuardedPixels
{
public:
    explicit GuardedPixels(size_t bytes)
    {
        page = size_t(sysconf(_SC_PAGESIZE));
        dataPages = (bytes + page - 1) / page;
        base = static_cast<uint8_t*>(
            mmap(nullptr, (dataPages + 1) * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (base == MAP_FAILED)
        {
            base = nullptr;
            return;
        }
        mprotect(base + dataPages * page, page, PROT_NONE);
        pixels = base + dataPages * page - bytes;
        for (size_t i = 0; i < bytes; ++i)
            pixels[i] = uint8_t(i * 7);
    }
    ~GuardedPixels()
    {
        if (base)
            munmap(base, (dataPages + 1) * page);
    }
    uint8_t* pixels = nullptr;

private:
    uint8_t* base = nullptr;
    size_t page = 0;
    size_t dataPages = 0;
};

TEST(TextureUploadBounds, NeverReadsPastTheLastPixel)
{
    gltest::openWindow();
    // The sizes of the shipped textures, and sizes around powers of two.
    const std::pair<uint32_t, uint32_t> sizes[] = {
        {32, 32},   {40, 32},   {48, 80},   {64, 96},   {96, 96},   {128, 48},  {232, 48},  {480, 130},
        {512, 384}, {576, 152}, {672, 320}, {672, 340}, {688, 190}, {720, 256}, {736, 352}, {800, 600},
        {1024, 1024}, {3, 5},   {5, 3},     {63, 65},   {65, 63},   {127, 129}, {257, 31},  {1, 7},
    };
    for (uint32_t level : {0u, 1u, 2u})
    {
        GLTextureManager::setTextureDetailLevel(level);
        for (const auto& size : sizes)
        {
            SCOPED_TRACE(testing::Message() << size.first << " x " << size.second << " at detail " << level);
            GuardedPixels image(size_t(size.first) * size.second * 4);
            ASSERT_NE(image.pixels, nullptr);
            GLuint id = 0;
            glGenTextures(1, &id);
            GLTextureManager::loadGLTexture32(id, image.pixels, size.first, size.second);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            glDeleteTextures(1, &id);
        }
    }
    GLTextureManager::setTextureDetailLevel(0);
    gltest::closeWindow();
}

} // namespace

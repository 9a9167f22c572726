#include <string_view>

#include <gtest/gtest.h>

#include "shell/software_drawing.h"

namespace vantelo::host {
namespace {

struct RendererCase {
    std::string_view name;
    bool software;
};

TEST(SoftwareDrawing, TellsProcessorRasterisersFromGraphicsDrivers)
{
    const RendererCase cases[]{
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer (swrast)", true},
        {"Google SwiftShader", true},
        {"GDI Generic", true},
        {"Microsoft Basic Render Driver", true},
        // A hardware driver built with LLVM names it too, without being a software rasteriser.
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& [name, software] : cases)
        EXPECT_EQ(isSoftwareRenderer(name), software) << name;
}

TEST(SoftwareDrawing, ReadsTheRendererOfTheDisplaysOpenGl)
{
    // The tests' virtual display has OpenGL; without a name the program would never change renderer.
    EXPECT_FALSE(openGlRendererName().empty());
}

} // namespace
} // namespace vantelo::host

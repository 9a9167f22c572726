#pragma once

#include <string>
#include <string_view>

namespace vantelo::host {

/** Whether an OpenGL renderer's name is that of a rasteriser running on the processor (Mesa's llvmpipe and the like).
 */
bool isSoftwareRenderer(std::string_view rendererName);

/** The name of the renderer behind the application's OpenGL, or empty when there is no OpenGL. */
std::string openGlRendererName();

/**
 * Without a graphics driver (a virtual machine, a remote session, a headless display), OpenGL is itself
 * drawn by the processor, and composing every web-view frame through it costs two cores for as long as
 * anything moves. There the windows are drawn by Qt Quick's software renderer, which the web engine
 * follows with its own software compositing. A renderer chosen in the environment keeps its place.
 * Call once the application exists and before the first window.
 */
void drawInSoftwareWithoutGraphicsDriver();

} // namespace vantelo::host

#include "shell/software_drawing.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QtGlobal>

namespace vantelo::host {

namespace {

constexpr std::array kSoftwareRendererMarks{
    "llvmpipe", "softpipe", "swrast", "swiftshader", "gdi generic", "microsoft basic render"};

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool rendererChosenInEnvironment()
{
    return qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
}

} // namespace

bool isSoftwareRenderer(std::string_view rendererName)
{
    const std::string lower = lowerCase(rendererName);
    return std::ranges::any_of(
        kSoftwareRendererMarks, [&lower](const char* mark) { return lower.find(mark) != std::string::npos; });
}

std::string openGlRendererName()
{
    QOpenGLContext own;
    QOpenGLContext* context = QOpenGLContext::globalShareContext();
    if (!context) {
        if (!own.create())
            return {};
        context = &own;
    }
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!context->makeCurrent(&surface))
        return {};
    const auto* name = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
    std::string renderer = name ? name : "";
    context->doneCurrent();
    return renderer;
}

void drawInSoftwareWithoutGraphicsDriver()
{
    if (!rendererChosenInEnvironment() && isSoftwareRenderer(openGlRendererName()))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace vantelo::host

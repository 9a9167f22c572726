/*
 * Decides at startup whether Qt Quick should draw in software. It reads the OpenGL renderer's name
 * from a briefly current context and matches it against names of rasterisers that run on the
 * processor. A backend chosen in the environment takes precedence over this check.
 */
#include "shell/software_drawing.h"

#include <algorithm>
#include <array>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QString>
#include <QtGlobal>

namespace vantelo::host {

namespace {

// Matched case-insensitively as substrings, so a name such as "LLVMPIPE (LLVM, 256 bits)" counts.
constexpr std::array kSoftwareRendererMarks{
    "llvmpipe", "softpipe", "swrast", "swiftshader", "gdi generic", "microsoft basic render"};

bool rendererChosenInEnvironment()
{
    return qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
}

} // namespace

bool isSoftwareRenderer(std::string_view rendererName)
{
    const QString name = QString::fromUtf8(rendererName.data(), static_cast<qsizetype>(rendererName.size()));
    return std::ranges::any_of(kSoftwareRendererMarks,
        [&name](const char* mark) { return name.contains(QLatin1String(mark), Qt::CaseInsensitive); });
}

std::string openGlRendererName()
{
    QOpenGLContext own;
    // Uses the global share context when one exists; otherwise a private context is made and
    // destroyed on return.
    QOpenGLContext* context = QOpenGLContext::globalShareContext();
    if (!context) {
        if (!own.create())
            return {};
        context = &own;
    }
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    // Any failure answers an empty name, which matches no mark, so rendering is left as it was.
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

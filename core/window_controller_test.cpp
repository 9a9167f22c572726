/*
 * Checks dispatch with a controller that has a single "echo" action, which answers args.text. A
 * known name answers its result, an unknown name is refused with an invalid_argument naming it,
 * and an action's own exception reaches the caller unchanged.
 */
#include "core/window_controller.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "tests/support/run_task.h"

using vantelo::core::Json;
using vantelo::core::WindowController;
using vantelo::testing::runTask;

namespace {

class EchoController : public WindowController {
public:
    EchoController()
    {
        // `at` throws when "text" is missing, which the failure test relies on.
        addAction("echo", [](const Json& args) -> QCoro::Task<Json> { co_return args.at("text"); });
    }
};

} // namespace

TEST(WindowController, KnownAction_AnswersItsResult)
{
    EchoController controller;
    EXPECT_EQ(runTask(controller.dispatch("echo", Json{{"text", "hi"}})), Json("hi"));
}

TEST(WindowController, UnknownAction_IsRefusedWithItsName)
{
    EchoController controller;
    try {
        runTask(controller.dispatch("foo", Json::object()));
        FAIL() << "expected a refusal";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "command foo not found");
    }
}

TEST(WindowController, FailingAction_PassesTheErrorOn)
{
    EchoController controller;
    // Without "text", the library's out_of_range exception passes through dispatch unwrapped.
    EXPECT_THROW(runTask(controller.dispatch("echo", Json::object())), Json::out_of_range);
}

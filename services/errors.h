#pragma once

#include <stdexcept>
#include <string>

namespace vantelo::services {

/** A host request that was refused or failed; the message is the host's text, shown as it is. */
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/** An error the system raises itself; the error dialog shows it as "Error: " + message. */
class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/** Runs `operation`, whose failures are std::runtime_error (the files layer's), failing with a HostError instead. */
template <typename Operation>
auto asHostRequest(Operation operation) -> decltype(operation())
{
    try {
        return operation();
    } catch (const std::runtime_error& failure) {
        throw HostError(failure.what());
    }
}

} // namespace vantelo::services

namespace vantelo::services {

/** The desktop has no usable credential store (no Secret Service, say). */
class CredentialStoreUnavailable : public HostError {
public:
    using HostError::HostError;
};

} // namespace vantelo::services

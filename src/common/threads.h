// Starting a thread, behind a seam: the system may have no thread to give (std::thread throws
// std::system_error), and the tests make it so to see what a read does then.
#pragma once

#include <functional>
#include <thread>
#include <utility>

namespace corvane {

using StartThread = std::function<std::thread(std::function<void()> body)>;

inline std::thread start_thread(std::function<void()> body) {
    return std::thread(std::move(body));
}

}  // namespace corvane

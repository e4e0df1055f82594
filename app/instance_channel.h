// How a start of the program reaches a running copy: a local socket named
// per user, and one request on it, answered once taken. Plain C++ without
// the toolkit, so that a second start can hand its file over before it
// loads any of the window's libraries.
#pragma once

#include <optional>
#include <string>

namespace pelk::app {

// In the user's runtime folder, or in the temporary folder with the user's
// id; the same in every copy of the program.
std::string InstanceSocketPath();

// The request of a start: "open" and the file's absolute path, or "raise"
// without one.
std::string HandOverRequest(const std::string& absoluteFile);
// The file a request asks to open; empty for "raise", none for anything
// that is not a request.
std::optional<std::string> RequestedFile(const std::string& request);

// Sends the request to the copy listening on the socket, if it belongs to
// this user, and waits up to timeoutMs for its answer. True once it has
// taken the request.
bool HandOver(const std::string& socketPath, const std::string& request, int timeoutMs);

// The running copy's side. Listen makes the socket (replacing a file of
// that name left by a copy that crashed) and returns its non-blocking
// descriptor, or -1. Accept takes a waiting start, only of this user, as a
// non-blocking descriptor, or -1. Answer tells a start that its request was
// taken.
int Listen(const std::string& socketPath);
int Accept(int listener);
bool Answer(int connection);

// What a running copy answers once it has taken a request.
inline constexpr char kTakenAnswer[] = "ok";
// Requests and answers end with a zero byte: a file name may hold anything
// else.
inline constexpr char kMessageEnd = '\0';

inline constexpr int kHandOverTimeoutMs = 3000;

} // namespace pelk::app

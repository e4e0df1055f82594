/*
 * Carries one request from a starting process to a listening one over a Unix domain stream socket,
 * and a short answer back. The starting side builds its text with HandOverRequest and passes it to
 * HandOver, which connects, compares user ids, sends and then waits. The listening side calls
 * Listen once and Accept for each waiting connection; RequestedFile decodes the text, without its
 * end byte, and Answer confirms it. Nothing is remembered between calls, and the descriptors
 * returned by Listen and Accept are the caller's to close.
 */
#include "app/instance_channel.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace pelk::app {

namespace {

// The same in every copy of the program.
constexpr char kGuid[] = "{5b8e2f41-7c3a-4d96-a1e0-93f6c2d87b14}";
constexpr char kOpen[] = "open ";
constexpr char kRaise[] = "raise";

// Owns one descriptor so that each early return in HandOver closes it. Copying is deleted because
// two owners would close the same number twice.
class TSocket {
public:
    TSocket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~TSocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

// The kernel supplies the user id of the other end, so it does not depend on anything the peer
// sends. A failed query counts as another user.
bool SameUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

bool SendAll(int fd, const std::string& message)
{
    // A stream socket may accept only part of the data, so each round continues at the offset
    // reached so far. MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE
    // would by default end the process.
    for (size_t sent = 0; sent < message.size();) {
        const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

bool Address(const std::string& socketPath, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero: with the 108 bytes of sun_path on Linux,
    // 107 characters fit and 108 are refused.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    return true;
}

// The monotonic clock keeps a deadline right when the system time is changed. 2 s and 500,000,000
// ns give 2500.
long long NowMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

} // namespace

std::string InstanceSocketPath()
{
    struct stat st{};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        return std::string(runtime) + "/PelkViewer-" + kGuid;
    std::error_code ec;
    std::string temp = std::filesystem::temp_directory_path(ec).string();
    if (ec || temp.empty())
        temp = "/tmp";
    while (temp.size() > 1 && temp.back() == '/')
        temp.pop_back();
    // The temporary folder is shared between users, so the user id keeps their sockets apart.
    return temp + "/PelkViewer-" + kGuid + "-" + std::to_string(::getuid());
}

std::string HandOverRequest(const std::string& absoluteFile)
{
    return absoluteFile.empty() ? std::string(kRaise) : kOpen + absoluteFile;
}

std::optional<std::string> RequestedFile(const std::string& request)
{
    if (request == kRaise)
        return std::string();
    // "open " with nothing after it is no request, because an empty result already stands for
    // "raise". "open /a.jpg" gives "/a.jpg".
    if (request.size() > std::strlen(kOpen) && request.starts_with(kOpen))
        return request.substr(std::strlen(kOpen));
    return std::nullopt;
}

bool HandOver(const std::string& socketPath, const std::string& request, int timeoutMs)
{
    sockaddr_un address;
    if (!Address(socketPath, address) || request.find(kMessageEnd) != std::string::npos)
        return false;
    const TSocket s;
    if (s.Fd() < 0 || ::connect(s.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    // Only a copy of this user's gets the file's name.
    if (!SameUser(s.Fd()) || !SendAll(s.Fd(), request + kMessageEnd))
        return false;
    // One deadline covers the whole wait for the answer, however many pieces it comes in: with
    // 3000 ms, a piece arriving after 1000 leaves 2000 for the next poll.
    const long long deadline = NowMs() + timeoutMs;
    std::string answer;
    for (;;) {
        pollfd p{s.Fd(), POLLIN, 0};
        const long long left = deadline - NowMs();
        if (left <= 0)
            return false;
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[16];
        const ssize_t n = ::recv(s.Fd(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // The answer can arrive split, such as "o" and then "k" with the end byte, so the pieces
        // are collected until that byte is found. Without it, the wait is given up beyond 64
        // bytes.
        answer.append(buffer, size_t(n));
        if (const size_t end = answer.find(kMessageEnd); end != std::string::npos)
            return answer.substr(0, end) == kTakenAnswer;
        if (answer.size() > 64)
            return false;
    }
}

int Listen(const std::string& socketPath)
{
    sockaddr_un address;
    if (!Address(socketPath, address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    ::unlink(socketPath.c_str());
    // bind refuses a path that already exists, hence the unlink before it. The mode is set before
    // listen because connections are refused until then, so nobody connects under the wider
    // permissions.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socketPath.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int Accept(int listener)
{
    // Linux does not pass the listener's non-blocking flag on to the accepted descriptor, so it is
    // asked for again. A result of -1 can mean that nobody waits as well as that another user was
    // turned away.
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0 && !SameUser(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The std::string is needed: adding the end byte to the bare array would only do pointer
// arithmetic.
bool Answer(int connection) { return SendAll(connection, std::string(kTakenAnswer) + kMessageEnd); }

} // namespace pelk::app

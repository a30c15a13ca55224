// SPDX-License-Identifier: MIT
// A print server as slow as a busy or remote one: it listens on a Unix
// socket of its own and hands every connection on to the real scheduler's
// socket, holding each piece of a request back for a while before it goes
// on. Everything that talks to it (the window, its text printers, lpstat)
// waits as it would on a slow network.
//
//   slow_print_server LISTEN_SOCKET SCHEDULER_SOCKET DELAY_MS
//
// It ends with SIGTERM, or when its standard input closes.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

int g_delay = 0;

bool address(const char* path, sockaddr_un& where)
{
    std::memset(&where, 0, sizeof where);
    where.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof where.sun_path)
        return false;
    std::strcpy(where.sun_path, path);
    return true;
}

bool sendAll(int fd, const char* bytes, ssize_t size)
{
    while (size > 0) {
        const ssize_t sent = send(fd, bytes, size_t(size), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= sent;
    }
    return true;
}

// One direction of a connection; the way towards the scheduler is slowed.
void carry(int from, int to, bool slow)
{
    char buffer[16384];
    for (;;) {
        const ssize_t got = recv(from, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (slow)
            std::this_thread::sleep_for(std::chrono::milliseconds(g_delay));
        if (!sendAll(to, buffer, got))
            break;
    }
    shutdown(to, SHUT_WR);
    shutdown(from, SHUT_RD);
}

void serve(int client, sockaddr_un scheduler)
{
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&scheduler), sizeof scheduler) != 0) {
        close(client);
        if (server >= 0)
            close(server);
        return;
    }
    std::thread back(carry, server, client, false);
    carry(client, server, true);
    back.join();
    close(server);
    close(client);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4)
        return 2;
    sockaddr_un listening {};
    sockaddr_un scheduler {};
    if (!address(argv[1], listening) || !address(argv[2], scheduler))
        return 2;
    g_delay = std::atoi(argv[3]);
    unlink(argv[1]);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&listening), sizeof listening) != 0 || listen(fd, 64) != 0) {
        std::perror("slow_print_server");
        return 1;
    }
    std::puts("listening");
    std::fflush(stdout);
    for (;;) {
        pollfd waiting[2] = { { fd, POLLIN, 0 }, { STDIN_FILENO, POLLIN, 0 } };
        if (poll(waiting, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (waiting[1].revents) {
            char byte;
            if (read(STDIN_FILENO, &byte, 1) <= 0)
                break;
        }
        if (waiting[0].revents & POLLIN) {
            const int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                std::thread(serve, client, scheduler).detach();
        }
    }
    unlink(argv[1]);
    return 0;
}

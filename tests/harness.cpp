#include "harness.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::system_error(errno, std::generic_category(), what);
}

void close_fd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Writing to a program that has already ended must fail with EPIPE here,
// not end the test process.
const bool sigpipe_ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;

// No file that a run writes grows past 256 MiB, far above what any test
// writes: a program that writes without end, as a fault may make it, is
// stopped there rather than fill the disk.
const bool files_limited = [] {
    const rlimit limit{256 << 20, 256 << 20};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}();

} // namespace

const std::vector<std::string>& command()
{
    static const std::vector<std::string> words = [] {
        const char* setting = std::getenv("TEST_COMMAND");
        if (setting == nullptr || *setting == '\0')
            return std::vector<std::string>{PROGRAM};
        std::vector<std::string> list;
        std::string word;
        for (std::istringstream in(setting); std::getline(in, word, ';');)
            if (!word.empty())
                list.push_back(word);
        return list;
    }();
    return words;
}

Platform platform()
{
    static const Platform which = [] {
        const char* setting = std::getenv("TEST_PLATFORM");
        const std::string name = setting != nullptr ? setting : "";
        if (name == "windows")
            return Platform::windows;
        if (name == "semihosted")
            return Platform::semihosted;
        if (name == "qemu")
            return Platform::qemu;
        if (!name.empty() && name != "native")
            throw std::invalid_argument("TEST_PLATFORM is not native, windows, semihosted or qemu: " + name);
        return Platform::native;
    }();
    return which;
}

std::vector<std::string> program(const std::string& redirect, const std::string& setup)
{
    if (redirect.empty() && setup.empty())
        return command();
    std::vector<std::string> argv{"/bin/sh", "-c", setup + "exec \"$@\" " + redirect, "sh"};
    argv.insert(argv.end(), command().begin(), command().end());
    return argv;
}

bool reads_fail()
{
    return platform() != Platform::semihosted;
}

const char* no_strace()
{
    static const bool works = std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
    return works ? nullptr : "strace is not installed, or may not trace here";
}

const char* no_tmux()
{
    static const bool works = std::system("tmux -V >/dev/null 2>&1") == 0;
    return works ? nullptr : "tmux is not installed";
}

std::vector<std::string> traced(const std::vector<std::string>& options, const std::vector<std::string>& argv)
{
    // The first run in a wine prefix starts wine's services, which strace
    // would follow and wait for; they are started before the first trace.
    static const bool settled = platform() != Platform::windows || run("stop\n").status == 0;
    if (!settled)
        throw std::runtime_error("wine does not run the program");
    // LeakSanitizer, in the sanitizer build, cannot work under ptrace.
    std::vector<std::string> line{"strace", "-f", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0"};
    line.insert(line.end(), options.begin(), options.end());
    line.insert(line.end(), argv.begin(), argv.end());
    return line;
}

const char* no_limit()
{
    if (platform() == Platform::semihosted)
        return "qemu's semihosting sets the program's heap aside as it starts, so no limit bears on it";
    if (std::getenv("ASAN_OPTIONS") != nullptr)
        return "AddressSanitizer's shadow memory is more data than any limit that could show a fault";
    return nullptr;
}

std::string limit(size_t extra)
{
    // qemu's user mode keeps the program's memory, and nothing of its own,
    // within the address space that it reserves for it; a data limit would
    // bear on qemu as well.
    const auto setup = [](size_t kib) {
        const std::string size = std::to_string(kib);
        if (platform() == Platform::qemu)
            return "QEMU_RESERVED_VA=" + size + "K; export QEMU_RESERVED_VA; ";
        return "ulimit -d " + size + "; ";
    };
    // Found once, to within 256 KiB, between nothing and 4 GiB.
    static const size_t base = [&] {
        const auto fits = [&](size_t kib) {
            const Result r = run("stop\n", program("", setup(kib)));
            return r.status == 0 && r.out == ask_name + nothing;
        };
        size_t low = 0;
        size_t high = 4 << 20;
        if (!fits(high))
            throw std::runtime_error("the program does not run under ulimit -d " + std::to_string(high));
        while (high - low > 256) {
            const size_t middle = (low + high) / 2;
            (fits(middle) ? high : low) = middle;
        }
        return high;
    }();
    return setup(base + extra / 1024);
}

Session::Session(const std::vector<std::string>& argv, std::chrono::seconds limit, Streams streams, size_t room,
                 const std::string& ahead)
    : crlf_(streams == Streams::terminal || platform() == Platform::windows), streams_(streams),
      deadline_(std::chrono::steady_clock::now() + limit)
{
    check(sigpipe_ignored, "signal");
    int in[2];
    int out[2];
    int err[2];
    if (streams == Streams::terminal) {
        int terminal = -1;
        check(::openpty(&in[1], &terminal, nullptr, nullptr, nullptr) == 0, "openpty");
        check(::fcntl(in[1], F_SETFD, FD_CLOEXEC) == 0 && ::fcntl(terminal, F_SETFD, FD_CLOEXEC) == 0, "fcntl");
        in[0] = terminal;
        out[1] = ::fcntl(terminal, F_DUPFD_CLOEXEC, 0);
        out[0] = ::fcntl(in[1], F_DUPFD_CLOEXEC, 0);
        check(out[0] >= 0 && out[1] >= 0, "fcntl");
    } else {
        check(::pipe2(in, O_CLOEXEC) == 0, "pipe");
        check(::pipe2(out, O_CLOEXEC) == 0, "pipe");
    }
    if (streams == Streams::narrow) {
        // One page, filled up to `room`: a write that fits is added to the
        // page, one that does not finds no free page and fails.
        const int size = ::fcntl(out[1], F_SETPIPE_SZ, 4096);
        check(size > 0 && room <= static_cast<size_t>(size), "fcntl");
        check(::fcntl(out[1], F_SETFL, O_NONBLOCK) == 0, "fcntl");
        filler_ = static_cast<size_t>(size) - room;
        const std::string filler(filler_, '#');
        check(::write(out[1], filler.data(), filler.size()) == static_cast<ssize_t>(filler.size()), "write");
    }
    if (streams == Streams::restless)
        check(::fcntl(in[0], F_SETFL, O_NONBLOCK) == 0, "fcntl");
    check(::write(in[1], ahead.data(), ahead.size()) == static_cast<ssize_t>(ahead.size()), "write");
    check(::pipe2(err, O_CLOEXEC) == 0, "pipe");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The program gets the default SIGPIPE, as it would from a shell.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // A process group of its own, so that what the command starts is
    // stopped with it: a program that strace follows would run on, and a
    // mutant that never ends would spin, once strace alone was killed.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    if (rc != 0) {
        pid_ = -1;
        errno = rc;
        check(false, "posix_spawn");
    }
    check(::fcntl(in_, F_SETFL, O_NONBLOCK) == 0, "fcntl");
}

Session::~Session()
{
    if (pid_ > 0) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    close_fd(in_);
    close_fd(out_);
    close_fd(err_);
}

void Session::send(const std::string& bytes)
{
    pending_ += bytes;
}

void Session::close_output()
{
    close_fd(out_);
}

void Session::forget_sent()
{
    pending_.clear();
    sent_ = 0;
}

void Session::close_input()
{
    forget_sent();
    close_fd(in_);
}

// Moves bytes both ways until `done()` holds; false if the time runs out
// first or there is nothing left that could make it hold.
template <class Done> bool Session::pump(Done done)
{
    for (;;) {
        if (closing_ && pending_.empty())
            close_fd(in_);
        if (done())
            return true;
        std::vector<pollfd> fds;
        if (in_ >= 0 && !pending_.empty())
            fds.push_back({in_, POLLOUT, 0});
        if (out_ >= 0 && (streams_ != Streams::narrow || err_ < 0))
            fds.push_back({out_, POLLIN, 0});
        if (err_ >= 0)
            fds.push_back({err_, POLLIN, 0});
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
        if (fds.empty() || left.count() <= 0)
            return false;
        // Woken now and then, for conditions that no stream signals.
        const int n = ::poll(fds.data(), fds.size(), static_cast<int>(std::min<long>(left.count(), 10)));
        if (n < 0 && errno == EINTR)
            continue;
        check(n >= 0, "poll");
        for (const auto& p : fds) {
            if (p.revents == 0)
                continue;
            if (p.fd == in_) {
                // Sent bytes are counted, not cut off the front, which would
                // take quadratic time on a long input.
                const ssize_t w = ::write(in_, pending_.data() + sent_, pending_.size() - sent_);
                if (w < 0 && errno == EPIPE)
                    close_input(); // the program stopped reading
                else if (w < 0)
                    check(errno == EAGAIN || errno == EINTR, "write");
                else if ((sent_ += static_cast<size_t>(w)) == pending_.size())
                    forget_sent();
                continue;
            }
            char buf[65536];
            ssize_t r = ::read(p.fd, buf, sizeof buf);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0 && errno == EIO)
                r = 0; // a terminal whose program has ended
            check(r >= 0, "read");
            take(p.fd, buf, static_cast<size_t>(r));
        }
    }
}

// Keeps what the program wrote on `fd`, or closes it at its end. Where CR LF
// is a line end, a CR that may yet be followed by LF is held back.
void Session::take(int fd, const char* bytes, size_t n)
{
    const bool out = fd == out_;
    if (n == 0)
        close_fd(out ? out_ : err_);
    std::string& text = out ? result_.out : result_.err;
    if (!crlf_) {
        text.append(bytes, n);
        return;
    }
    bool& held = out ? held_out_ : held_err_;
    std::string chunk = held ? "\r" : "";
    chunk.append(bytes, n);
    held = n > 0 && chunk.back() == '\r';
    if (held)
        chunk.pop_back();
    for (size_t i = 0; i < chunk.size(); ++i)
        if (chunk[i] != '\r' || i + 1 == chunk.size() || chunk[i + 1] != '\n')
            text += chunk[i];
}

bool Session::until(const std::function<bool()>& done)
{
    return pump(done);
}

bool Session::await(const std::string& expected)
{
    const auto& out = result_.out;
    return pump([&] { return out == expected || out.compare(0, out.size(), expected, 0, out.size()) != 0; })
           && out == expected;
}

Result Session::finish(bool end_input)
{
    closing_ = end_input;
    const bool ended = pump([&] { return out_ < 0 && err_ < 0; });
    int status = 0;
    pid_t done = 0;
    while (ended && (done = ::waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (done <= 0) {
        result_.timed_out = true;
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    result_.out.erase(0, std::min(filler_, result_.out.size()));
    if (WIFEXITED(status))
        result_.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result_.signal = WTERMSIG(status);
    return result_;
}

std::string planets(int n)
{
    std::string list;
    for (int i = 0; i < n; ++i)
        list += "P" + std::to_string(i) + " 5\n";
    return list;
}

Result run(const std::string& input, const std::vector<std::string>& argv)
{
    Session session(argv);
    session.send(input);
    return session.finish();
}

bool reference_reader()
{
    static const bool reference = [] {
        const auto read = [](const std::string& text, double& value, std::string& rest) {
            std::istringstream in(text);
            const bool ok = static_cast<bool>(in >> value);
            std::getline(in, rest);
            return ok;
        };
        double value = 0;
        std::string rest;
        return read("15abc", value, rest) && value == 15 && rest == "abc" && read("0x1p3", value, rest) && value == 0
               && rest == "x1p3" && !read("inf", value, rest);
    }();
    return reference;
}

std::string dialogue(const std::string& input)
{
    std::istringstream in(input);
    std::string out = ask_name;
    std::string name;
    std::string m_name;
    double t = 0;
    double max = -460;
    const auto stop = [](std::string word) {
        for (char& c : word)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return word == "STOP";
    };
    while (in >> name && !stop(name) && !in.eof()) {
        out += ask_temp;
        in >> t;
        while (!(in.fail() && in.eof()) && (in.fail() || t <= -459.67)) {
            out += invalid + ask_again;
            in.clear();
            in.ignore(100, '\n');
            in >> t;
        }
        if (in.fail())
            break;
        if (t > max) {
            max = t;
            m_name = name;
        }
        out += ask_name;
    }
    return out + (max != -460 ? hottest(m_name) : nothing);
}

std::vector<std::string> screen(const std::string& line, const std::vector<Keys>& typing)
{
    // Each screen has a script and a tmux server of its own, named after
    // it: the server of the screen before may still be ending, and a new
    // session on its socket would end with it.
    static int screens = 0;
    const std::string script = scratch("-screen" + std::to_string(++screens) + ".sh");
    {
        std::ofstream out(script);
        out << "set --";
        for (const auto& word : command())
            out << " '" << word << "'";
        // The line ends with its status, which tells that it has ended.
        out << "\n" << line << "\necho \"status $?\"\nexec sleep 60\n";
    }
    // The screen is taller than tmux's first one, so that no line is pushed
    // off when it takes its size.
    const std::string tmux = "tmux -L " + std::filesystem::path(script).stem().string() + " ";
    const std::string start = tmux + "-f /dev/null new-session -d -x 250 -y 50 \"sh '" + script + "'\"";
    // The lines that a command prints.
    const auto said = [](const std::string& command) {
        std::vector<std::string> printed;
        if (FILE* out = ::popen(command.c_str(), "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, out) != nullptr) {
                std::string row(buf);
                while (!row.empty() && (row.back() == '\n' || row.back() == ' '))
                    row.pop_back();
                printed.push_back(row);
            }
            ::pclose(out);
        }
        return printed;
    };
    std::vector<std::string> lines;
    // Waits until `done` says so, or the time is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto until = [&](const auto& done) {
        for (;;) {
            if (done())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    // Whether the screen shows `text` at the start of a line.
    const auto shows = [&](const std::string& text) {
        return until([&] {
            lines = said(tmux + "capture-pane -p");
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& drawn) {
                return (drawn + " ").rfind(text, 0) == 0;
            });
        });
    };
    // wine's console takes the terminal out of its line mode only once the
    // program has started, perhaps after the prompt: keys typed before
    // that would be taken, and echoed, as a line of the terminal's.
    const auto taken = [&] {
        if (platform() != Platform::windows)
            return true;
        const auto tty = said(tmux + "display -p '#{pane_tty}'");
        return !tty.empty() && until([&] {
            const auto modes = said("stty -a -F " + tty[0]);
            return std::any_of(modes.begin(), modes.end(), [](const std::string& m) {
                return m.find("-icanon") != std::string::npos;
            });
        });
    };
    if (std::system(start.c_str()) == 0) {
        const std::string send = tmux + "send-keys ";
        for (const auto& [after, keys] : typing)
            if (shows(after) && taken())
                std::system((send + keys).c_str());
        shows("status ");
    }
    std::system((tmux + "kill-server >/dev/null 2>&1").c_str());
    std::remove(script.c_str());
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

std::string scratch(const std::string& suffix)
{
    return testing::TempDir() + "hottest-planet-" + std::to_string(::getpid()) + suffix;
}

std::string bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string contents(const std::string& path)
{
    std::string out = bytes(path);
    if (platform() == Platform::windows)
        out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    return out;
}

std::string quoted(const std::string& bytes)
{
    return testing::PrintToString(bytes);
}

std::string after_prompts(const std::string& out)
{
    size_t at = 0;
    for (bool found = true; found;) {
        found = false;
        for (const auto* text : {&ask_name, &ask_temp, &invalid, &ask_again}) {
            if (out.compare(at, text->size(), *text) == 0) {
                at += text->size();
                found = true;
            }
        }
    }
    return out.substr(at);
}

void expect_failure(const Result& r, const char* what, int reason)
{
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    // A failure that came without a reason, 0, is told without one.
    if (reason == 0) {
        EXPECT_EQ(r.err, std::string("hottest-planet: ") + what + "\n");
        return;
    }
    const std::string line = std::string("hottest-planet: ") + what + ": ";
    if (platform() == Platform::native || platform() == Platform::qemu) {
        // The words are the C library's own; musl words these two its own way.
        const std::string musl = reason == EIO ? "I/O error" : reason == ENOMEM ? "Out of memory" : "";
        if (musl.empty() || r.err != line + musl + "\n") {
            EXPECT_EQ(r.err, line + std::strerror(reason) + "\n");
        }
        return;
    }
    // wine passes on the system's own reasons for writes to a full disk or
    // to a closed output.
    if (platform() == Platform::windows && std::string(what) == "write error"
        && (reason == ENOSPC || reason == EBADF)) {
        EXPECT_EQ(r.err, line + std::strerror(reason) + "\n");
        return;
    }
    const std::string head = std::string("hottest-planet: ") + what;
    EXPECT_EQ(r.err.compare(0, head.size(), head), 0) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(!r.err.empty() && r.err.back() == '\n') << r.err;
    // A failure that came without a reason is told without one, not as the
    // words for no error.
    for (const char* none : {": Success\n", ": No error\n"})
        EXPECT_EQ(r.err.find(none), std::string::npos) << r.err;
    GTEST_SKIP() << "reason not compared, as "
                 << (platform() == Platform::windows ? "wine gives its own" : "qemu's semihosting does not pass it on")
                 << "; the program said: " << r.err;
}

// hottest-planet: asks for planets and their average temperatures in degrees
// Fahrenheit until the word STOP, then names the hottest of them.

#include <boost/algorithm/string/case_conv.hpp>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <locale>
#include <new>
#include <string>
#include <sys/stat.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

// Every prompt must be out before the program waits for its answer. glibc,
// newlib (the C library under Cygwin) and the BSD C libraries, Apple's among
// them, flush a line-buffered standard output whenever they refill a
// line-buffered standard input, that is, whenever a read may wait; with both
// streams line-buffered that is enough, and a list piped in costs one write
// per buffer. musl and the Windows runtimes do not, and a C library not named
// here is not trusted to: there standard output is flushed before every read.
#if defined(__GLIBC__) || defined(__NEWLIB__) || defined(__CYGWIN__) || defined(__APPLE__) || defined(__FreeBSD__)     \
    || defined(__NetBSD__) || defined(__OpenBSD__) || defined(__DragonFly__)
constexpr bool refill_flushes = true;
#else
constexpr bool refill_flushes = false;
#endif

int main()
{
    const auto tty = [](int fd) {
#ifdef _WIN32
        // _isatty is true for every character device, the null device
        // among them; only a console has a console mode.
        DWORD mode = 0;
        return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
#else
        return isatty(fd) != 0;
#endif
    };
    const bool terminal = tty(0);
    struct stat info {};
    const bool file = fstat(0, &info) == 0 && S_ISREG(info.st_mode);
    errno = 0; // isatty's ENOTTY is no reason for a later failure
#ifdef _WIN32
    // In text mode the Windows runtime takes a Ctrl-Z byte for the end of
    // the input even on a pipe or a file, and what follows it is lost. Only
    // at a console is Ctrl-Z the key that ends the input.
    if (!terminal)
        _setmode(0, _O_BINARY);
#endif
    // Where the flush on refill cannot be trusted, and at a terminal, where
    // its cost does not matter, each prompt is flushed by hand, so that a
    // failed write is seen before the program waits. A regular file never
    // makes a read wait, and no one can be waiting on a prompt to answer it,
    // so from a file the output goes out as the buffer fills. Nothing else
    // needs a flush before a read: a tie to std::cout would add one to every
    // read.
    const bool flush_each = terminal || (!refill_flushes && !file);
    std::setvbuf(stdin, nullptr, _IOLBF, BUFSIZ);
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    std::cin.tie(nullptr);

    const std::locale locale; // the default one, made once rather than per name
    std::string name;
    double t = 0;
    double max = -460; // below absolute zero, so it means "no planet yet"
    std::string m_name;

    const auto written = [] { return std::ferror(stdout) == 0; };
    // Once standard output has failed nothing more can be shown, so the
    // dialogue stops rather than wait for answers no one saw asked for. Nor
    // is anything more written: a write that failed for the moment would
    // leave a gap before it.
    const auto show = [&](const char* text) {
        if (written()) {
            std::cout << text;
            if (flush_each)
                std::cout.flush();
        }
        return written();
    };
    // What failed goes on standard error, with the reason the system gave,
    // if it gave one; at a terminal on a line of its own, not at the end of
    // a prompt's.
    const auto fail = [&](const char* what, int reason) {
        if (tty(1))
            show("\n");
        if (reason != 0)
            std::fprintf(stderr, "hottest-planet: %s: %s\n", what, std::strerror(reason));
        else
            std::fprintf(stderr, "hottest-planet: %s\n", what);
        return 1;
    };
    // A temperature is read by one rule whatever the C++ library: an optional
    // sign, digits with at most one point, then, after a digit, an exponent
    // with its own optional sign. The first character that cannot continue
    // the number stays unread. Text that is not a number, or one beyond the
    // range of a double, puts the stream in its fail state.
    const auto read = [](double& v) {
        const std::istream::sentry ready(std::cin);
        if (!ready)
            return;
        std::streambuf& in = *std::cin.rdbuf();
        std::string text;
        bool digits = false;
        bool point = false;
        bool exponent = false;
        for (;;) {
            const int c = in.sbumpc();
            if (c == EOF) {
                std::cin.setstate(std::ios::eofbit);
                break;
            }
            const bool digit = c >= '0' && c <= '9';
            const bool sign = (c == '+' || c == '-') && (text.empty() || text.back() == 'e' || text.back() == 'E');
            if (c == '.' && !point && !exponent)
                point = true;
            else if ((c == 'e' || c == 'E') && digits && !exponent)
                exponent = true;
            else if (!digit && !sign) {
                in.sputbackc(static_cast<char>(c));
                break;
            }
            digits = digits || digit;
            text += static_cast<char>(c);
        }
        // A range error must not take the place of the reason for a write
        // that failed before it.
        const int reason = errno;
        char* end = nullptr;
        v = std::strtod(text.c_str(), &end);
        errno = reason;
        if (text.empty() || end != text.c_str() + text.size() || std::fabs(v) > DBL_MAX)
            std::cin.setstate(std::ios::failbit);
    };

    // Memory that runs out while a word is read would otherwise leave the
    // stream bad and the list cut short, as if the input had ended.
    std::cin.exceptions(std::ios::badbit);
    try {
        // The upper-case copy has as many characters as the name, so only a
        // four-letter name can be the stop word; copying the others, a
        // locale look-up per character, would be wasted on a long list.
        while (show("Enter the name of a planet: ") && std::cin >> name
               && (name.size() != 4 || boost::algorithm::to_upper_copy(name, locale) != "STOP")) {
            // A name that the end of input cut off gets no prompt that could
            // never be answered.
            if (std::cin.eof() || !show("Enter its average temperature: "))
                break;
            read(t);
            // A read that failed at the end of input can never succeed, so
            // the retry loop gives up there and the list ends without this
            // planet.
            while (!(std::cin.fail() && std::cin.eof()) && (std::cin.fail() || t <= -459.67)) {
                if (!show("Invalid value!\nEnter a value greater than -459.67 degrees: "))
                    break;
                std::cin.clear();
                std::cin.ignore(100, '\n');
                read(t);
            }
            if (std::cin.fail() || !written())
                break;
            if (t > max) {
                max = t;
                // The next prompt reads the name afresh, so it is handed
                // over rather than copied: a long name's copy might not fit.
                m_name.swap(name);
            }
        }
    } catch (const std::bad_alloc&) {
        return fail("read error", ENOMEM);
    }

    // A refill flushes the output before it reads, so when both streams
    // failed, the read failed last, and errno holds its reason.
    const int reason = errno;
    const bool unread = std::ferror(stdin) != 0;
    // To the stream a read error looks like the end of input; the report
    // would then be drawn from a list cut short.
    if (unread || !written())
        return fail(unread ? "read error" : "write error", reason);
    // Ended at a terminal by its end-of-file key, the input leaves the cursor
    // after a prompt or a word, where the report would be hard to read.
    if (terminal && std::cin.eof())
        std::cout << '\n';
    if (max != -460)
        std::cout << "The hottest planet is: " << m_name << '\n';
    else
        std::cout << "Nothing Entered!\n";
    // Where the C library keeps no line buffering, the report is still in the
    // buffer here, and a failure of the flush at exit would go unreported.
    if (std::fflush(stdout) != 0 || !written())
        return fail("write error", errno);
    return 0;
}

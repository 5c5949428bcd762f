// hottest-planet: asks for planets and their average temperatures in degrees
// Fahrenheit until the word STOP, then names the hottest of them.

#include <boost/algorithm/string/case_conv.hpp>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ios>
#include <iostream>
#include <locale>
#include <new>
#include <string>
#include <string_view>
#include <sys/stat.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

// C libraries that flush a line-buffered standard output whenever they refill
// a line-buffered standard input: glibc, newlib (the C library under Cygwin)
// and the BSD ones, Apple's among them. See the rule in main.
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

    // When output goes out: just before a read of standard input that may
    // wait, and not before. Then every prompt is out while the program waits
    // for its answer, and a list piped in costs a write per buffer, not one
    // per prompt. A read may wait only when the input stream's own buffer is
    // empty and the system holds nothing more for it, which is what
    // in_avail() tells. The C++ streams keep such a buffer, a file buffer,
    // once they no longer share C stdio's; libc++ keeps its standard streams
    // on C stdio whatever it is asked, and then the stream cannot tell. There
    // the C libraries named above flush on refill, with both C streams
    // line-buffered; elsewhere, and at a terminal, so that a failed write is
    // seen before the program waits, each prompt is flushed, except when the
    // input is a regular file, which never makes a read wait.
    std::ios::sync_with_stdio(false);
    std::streambuf& in = *std::cin.rdbuf();
    const bool own = dynamic_cast<std::filebuf*>(&in) != nullptr;
    const bool flush_each = !own && (terminal || (!refill_flushes && !file));
    // The output always goes through C stdio, whose buffer can be given a
    // size on every C library; so can the input's where C stdio reads it,
    // and only there is memory set aside for it: without it, C stdio's own
    // buffer serves. Line buffering is for the refill's flush; where the
    // program flushes before a read that may wait, the output is fully
    // buffered, so that a refusal's line end, or the report's, writes
    // nothing by itself.
    const size_t size = 1 << 16;
    static char outs[size];
    std::setvbuf(stdout, outs, own ? _IOFBF : _IOLBF, size);
    if (!own)
        std::setvbuf(stdin, new (std::nothrow) char[size], _IOLBF, size);

    const std::locale locale; // the default one, made once rather than per name
    std::string name;
    double t = 0;
    double max = -460; // below absolute zero, so it means "no planet yet"
    std::string m_name;

    const auto written = [] { return std::ferror(stdout) == 0; };
    // Once standard output has failed nothing more can be shown, so the
    // dialogue stops rather than wait for answers no one saw asked for. Nor
    // is anything more written, not even the rest of a text whose start
    // failed: a write that failed for the moment would leave a gap before
    // it.
    const auto put = [&](std::string_view text) {
        if (written())
            std::fwrite(text.data(), 1, text.size(), stdout);
        return written();
    };
    // A prompt or a refusal, sent at once where each is flushed.
    const auto show = [&](std::string_view text) {
        if (put(text) && flush_each)
            std::fflush(stdout);
        return written();
    };
    // What failed goes on standard error, after what went to standard
    // output, with the reason the system gave, if it gave one; at a terminal
    // on a line of its own, not at the end of a prompt's.
    const auto fail = [&](const char* what, int reason) {
        if (tty(1))
            put("\n");
        std::fflush(stdout);
        if (reason != 0)
            std::fprintf(stderr, "hottest-planet: %s: %s\n", what, std::strerror(reason));
        else
            std::fprintf(stderr, "hottest-planet: %s\n", what);
        return 1;
    };

    // The next character of input, left in place, or EOF: at the end of the
    // input, which stays ended, once a read has failed, and once the output
    // has, which the flush before a read that may wait shows. A failed read
    // ends the input as the end of a file would, with its reason in errno.
    bool ended = false;
    bool unread = false; // a read failed
    const auto peek = [&] {
        if (ended)
            return EOF;
        if (own && in.in_avail() <= 0) {
            std::fflush(stdout);
            if (!written())
                return EOF;
        }
        int c = EOF;
        try {
            c = in.sgetc();
        } catch (const std::ios_base::failure& e) {
            // A file buffer tells a failed read so, with its reason.
            errno = e.code().value();
            unread = true;
        }
        if (c == EOF) {
            ended = true;
            // C stdio tells it by its error state.
            unread = unread || std::ferror(stdin) != 0;
        }
        return c;
    };
    const auto blank = [](int c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // A word: blanks skipped, then characters up to the next blank, which
    // stays unread. The end of input sets the stream's eofbit.
    const auto word = [&](std::string& w) {
        w.clear();
        int c = peek();
        for (; c != EOF && blank(c); c = peek())
            in.sbumpc();
        for (; c != EOF && !blank(c); c = peek()) {
            w += static_cast<char>(c);
            in.sbumpc();
        }
        if (c == EOF)
            std::cin.setstate(std::ios::eofbit);
        return !w.empty();
    };
    // A temperature is read by one rule whatever the C++ library: blanks
    // skipped, an optional sign, digits with at most one point, then, after
    // a digit, an exponent with its own optional sign. The first character
    // that cannot continue the number stays unread. Text that is not a
    // number, or one beyond the range of a double, puts the stream in its
    // fail state.
    const auto number = [&](double& v) {
        int c = peek();
        for (; c != EOF && blank(c); c = peek())
            in.sbumpc();
        std::string text;
        bool digits = false;
        bool point = false;
        bool exponent = false;
        for (; c != EOF; c = peek()) {
            const bool digit = c >= '0' && c <= '9';
            const bool sign = (c == '+' || c == '-') && (text.empty() || text.back() == 'e' || text.back() == 'E');
            if (c == '.' && !point && !exponent)
                point = true;
            else if ((c == 'e' || c == 'E') && digits && !exponent)
                exponent = true;
            else if (!digit && !sign)
                break;
            digits = digits || digit;
            text += static_cast<char>(c);
            in.sbumpc();
        }
        if (c == EOF)
            std::cin.setstate(std::ios::eofbit);
        // A range error must not take the place of the reason for a failure
        // before it.
        const int reason = errno;
        char* end = nullptr;
        v = std::strtod(text.c_str(), &end);
        errno = reason;
        if (text.empty() || end != text.c_str() + text.size() || std::fabs(v) > DBL_MAX)
            std::cin.setstate(std::ios::failbit);
    };
    // After a refused temperature, the rest of its line, newline included,
    // is thrown away, but no more than 100 characters.
    const auto discard = [&] {
        for (int n = 0; n < 100 && peek() != EOF; ++n)
            if (in.sbumpc() == '\n')
                break;
    };

    try {
        // The upper-case copy has as many characters as the name, so only a
        // four-letter name can be the stop word; copying the others, a
        // locale look-up per character, would be wasted on a long list.
        while (show("Enter the name of a planet: ") && word(name)
               && (name.size() != 4 || boost::algorithm::to_upper_copy(name, locale) != "STOP")) {
            // A name that the end of input cut off gets no prompt that could
            // never be answered.
            if (std::cin.eof() || !show("Enter its average temperature: "))
                break;
            number(t);
            // A read that failed at the end of input can never succeed, so
            // the retry loop gives up there and the list ends without this
            // planet.
            while (!(std::cin.fail() && std::cin.eof()) && (std::cin.fail() || t <= -459.67)) {
                if (!show("Invalid value!\nEnter a value greater than -459.67 degrees: "))
                    break;
                std::cin.clear();
                discard();
                number(t);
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

    // Where a refill flushes the output before it reads, when both streams
    // failed, the read failed last, and errno holds its reason; elsewhere no
    // read is tried once the output has failed.
    const int reason = errno;
    // To the stream a read error looks like the end of input; the report
    // would then be drawn from a list cut short.
    if (unread || !written())
        return fail(unread ? "read error" : "write error", reason);
    // Ended at a terminal by its end-of-file key, the input leaves the cursor
    // after a prompt or a word, where the report would be hard to read.
    if (terminal && std::cin.eof())
        put("\n");
    if (max != -460) {
        if (put("The hottest planet is: ") && put(m_name))
            put("\n");
    } else {
        put("Nothing Entered!\n");
    }
    // The report may still be in the buffer here, and a failure of the flush
    // at exit would go unreported.
    if (std::fflush(stdout) != 0 || !written())
        return fail("write error", errno);
    return 0;
}

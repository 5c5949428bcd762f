// hottest-planet: asks for planets and their average temperatures in degrees
// Fahrenheit until the word STOP, then names the hottest of them.

#include <boost/algorithm/string/case_conv.hpp>

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <iostream>
#include <locale>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#ifdef __GLIBCXX__
#include <ext/stdio_filebuf.h>
#endif

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <unistd.h>
#endif
// Bare-metal newlib has no ioctl; Cygwin's newlib has.
#if !defined(_WIN32) && (!defined(__NEWLIB__) || defined(__CYGWIN__))
#include <sys/ioctl.h>
#endif
#ifdef HAVE_FREADAHEAD
#include <stdio_ext.h>
#endif

// How many bytes of standard input the buffer it is read through holds: the
// program's own file buffer, or C stdio's where the C library can be asked;
// elsewhere 0, and every read from C stdio may wait.
static long held([[maybe_unused]] std::streambuf& in)
{
#if defined(__GLIBCXX__)
    return static_cast<long>(in.in_avail());
#elif defined(HAVE_FREADAHEAD)
    return static_cast<long>(__freadahead(stdin));
#elif defined(__GLIBC__)
    return stdin->_IO_read_end - stdin->_IO_read_ptr;
#elif defined(__APPLE__)
    return stdin->_r;
#else
    return 0;
#endif
}

// Whether a read of standard input would get something at once, without
// waiting, from what the system holds; errno stays as it was.
static bool pending()
{
    const int reason = errno;
    bool more = false;
#if defined(_WIN32)
    // Windows tells how much a pipe holds; a read of a file never waits.
    static const bool file = [] {
        struct stat info {};
        return fstat(0, &info) == 0 && S_ISREG(info.st_mode);
    }();
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(0));
    DWORD n = 0;
    more = file || (PeekNamedPipe(handle, nullptr, 0, nullptr, &n, nullptr) != 0 && n > 0);
#elif !defined(__NEWLIB__) || defined(__CYGWIN__)
    int n = 0;
    more = ioctl(0, FIONREAD, &n) == 0 && n > 0;
#endif
    errno = reason;
    return more;
}

// Whether the C++ library reads a T with from_chars: libc++ does so for
// integers alone as yet.
template <typename T, typename = void> constexpr bool from_chars_reads = false;
template <typename T>
constexpr bool from_chars_reads<T, std::void_t<decltype(std::from_chars(nullptr, nullptr, std::declval<T&>()))>> = true;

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
#ifdef _WIN32
    // In text mode the Windows runtime takes a Ctrl-Z byte for the end of
    // the input even on a pipe or a file, and what follows it is lost. Only
    // at a console is Ctrl-Z the key that ends the input.
    if (!terminal)
        _setmode(0, _O_BINARY);
    // In text mode it also writes the output in pieces of 2 KiB as it turns
    // each line end into CR LF; off a console the program writes the CR LF
    // itself, and a buffer goes out in one write.
    const bool binary = !tty(1);
    if (binary)
        _setmode(1, _O_BINARY);
#endif
    errno = 0; // isatty's ENOTTY is no reason for a later failure

    // When output goes out: just before a read of standard input that may
    // wait, and not before. Then every prompt is out while the program waits
    // for its answer, a failed write is seen before it waits, and a list
    // piped in costs a write per buffer, not one per prompt. A read may wait
    // only when the input's buffer is empty and the system holds nothing
    // more for it. The input is read through a buffer of 64 KiB. With
    // libstdc++ it is a file buffer of the program's own, which reads the
    // file itself: the standard stream's holds BUFSIZ, as little as 512
    // bytes, and where the system cannot tell what a pipe holds (under
    // wine), each refill may wait and sends the output out before it. Other
    // C++ libraries keep standard input on C stdio, whose buffer can be
    // given a size on every C library; without the memory for it, C stdio's
    // own serves. The output always goes through C stdio.
    const size_t size = 1 << 16;
#ifdef __GLIBCXX__
    __gnu_cxx::stdio_filebuf<char> input(stdin, std::ios::in, size);
    std::streambuf& in = input;
#else
    std::streambuf& in = *std::cin.rdbuf();
    std::setvbuf(stdin, new (std::nothrow) char[size], _IOFBF, size);
#endif
    const auto may_wait = [&] { return held(in) <= 0 && !pending(); };
    static char outs[size];
    std::setvbuf(stdout, outs, _IOFBF, size);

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
#ifdef _WIN32
        for (size_t end = 0; binary && written() && (end = text.find('\n')) != text.npos; text.remove_prefix(end + 1))
            if (std::fwrite(text.data(), 1, end, stdout) == end)
                std::fwrite("\r\n", 1, 2, stdout);
#endif
        if (written())
            std::fwrite(text.data(), 1, text.size(), stdout);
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
        if (may_wait()) {
            std::fflush(stdout);
            if (!written())
                return EOF;
        }
        int c = EOF;
#ifdef __GLIBCXX__
        // The file buffer tells a failed read by an exception, with its
        // reason.
        try {
            c = in.sgetc();
        } catch (const std::ios_base::failure& e) {
            errno = e.code().value();
            unread = true;
        }
#else
        // C stdio tells it by its error state.
        c = in.sgetc();
        unread = c == EOF && std::ferror(stdin) != 0;
#endif
        ended = c == EOF;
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
    // fail state. It takes any type of number, so that the branch for a
    // library without from_chars for it is left out where it would not
    // compile.
    const auto number = [&](auto& v) {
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
        // The text holds only what the number may be made of, so the number
        // must take all of it.
        const char* const last = text.data() + text.size();
        bool valid = false;
        bool beyond = true; // the range from_chars reads
        if constexpr (from_chars_reads<std::remove_reference_t<decltype(v)>>) {
            // from_chars is much cheaper than strtod and as exact; it takes
            // no plus sign, and leaves a number beyond its range to strtod,
            // which reads a tiny one as 0 or nearly so, and a huge one as
            // too large.
            const auto read = std::from_chars(text.data() + (!text.empty() && text[0] == '+'), last, v);
            valid = read.ec == std::errc() && read.ptr == last;
            beyond = read.ec == std::errc::result_out_of_range;
        }
        if (beyond) {
            // A range error must not take the place of the reason for a
            // failure before it.
            const int reason = errno;
            char* end = nullptr;
            v = std::strtod(text.c_str(), &end);
            errno = reason;
            valid = !text.empty() && end == last && std::fabs(v) <= DBL_MAX;
        }
        if (!valid)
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
        while (put("Enter the name of a planet: ") && word(name)
               && (name.size() != 4 || boost::algorithm::to_upper_copy(name, locale) != "STOP")) {
            // A name that the end of input cut off gets no prompt that could
            // never be answered.
            if (std::cin.eof() || !put("Enter its average temperature: "))
                break;
            number(t);
            // A read that failed at the end of input can never succeed, so
            // the retry loop gives up there and the list ends without this
            // planet.
            while (!(std::cin.fail() && std::cin.eof()) && (std::cin.fail() || t <= -459.67)) {
                if (!put("Invalid value!\nEnter a value greater than -459.67 degrees: "))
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

    // No read is tried once the output has failed, so errno holds the reason
    // of whichever failed.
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

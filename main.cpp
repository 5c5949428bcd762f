// hottest-planet: asks for planets and their average temperatures in degrees
// Fahrenheit until the word STOP, then names the hottest of them.

#include <boost/algorithm/string/case_conv.hpp>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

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

namespace {

// Standard input and standard output each go through a buffer of 64 KiB of
// the program's own, read and written with the system's calls, on every
// build alike: a word or a number is scanned where it lies, and what the
// program has not taken can be given back to the input.
constexpr std::size_t size = 1 << 16;

char input[size];
std::size_t taken = 0; // input[taken, held) is read but not yet taken
std::size_t held = 0;
bool input_ended = false; // nothing more is read: the input ended, a read failed, or the output did

char output[size];
std::size_t queued = 0; // output[0, queued) is yet to be written
bool output_ok = true;

// The failure that ended the dialogue, and the reason the system gave for
// it, saved where it was seen; 0 when it gave none.
const char* failure = nullptr;
int reason = 0;

void failed(const char* what, int why)
{
    if (failure == nullptr) {
        failure = what;
        reason = why;
    }
}

constexpr double absolute_zero = -459.67; // a temperature must be above it
constexpr double sentinel = -460;         // the maximum before any planet

// Whether descriptor fd is a terminal.
bool tty(int fd)
{
#ifdef _WIN32
    // _isatty is true for every character device, the null device among
    // them; only a console has a console mode.
    DWORD mode = 0;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
#else
    return isatty(fd) != 0;
#endif
}

// Whether each line end is written as CR LF: by the Windows program off a
// console, where the runtime would write the output in pieces of 2 KiB as it
// turned each line end into CR LF; the program writes them itself, and a
// buffer goes out in one write.
bool crlf()
{
#ifdef _WIN32
    static const bool binary = !tty(1);
    return binary;
#else
    return false;
#endif
}

// Sets the standard streams up, and tells whether the input is a terminal.
bool set_up()
{
    const bool terminal = tty(0);
#ifdef _WIN32
    // In text mode the Windows runtime takes a Ctrl-Z byte for the end of
    // the input even on a pipe or a file, and what follows it is lost. Only
    // at a console is Ctrl-Z the key that ends the input.
    if (!terminal)
        _setmode(0, _O_BINARY);
    if (crlf())
        _setmode(1, _O_BINARY);
#endif
    return terminal;
}

// Whether a read of standard input would get something at once, without
// waiting. A count below zero, as a file whose size is below its offset
// gives, is nothing.
bool pending()
{
#if defined(_WIN32)
    // Windows tells how much a pipe holds; a read of a file never waits.
    static const bool file = [] {
        struct stat info {};
        return fstat(0, &info) == 0 && S_ISREG(info.st_mode);
    }();
    DWORD n = 0;
    return file
           || (PeekNamedPipe(reinterpret_cast<HANDLE>(_get_osfhandle(0)), nullptr, 0, nullptr, &n, nullptr) != 0
               && n > 0);
#elif !defined(__NEWLIB__) || defined(__CYGWIN__)
    int n = 0;
    return ioctl(0, FIONREAD, &n) == 0 && n > 0;
#else
    return false;
#endif
}

// Makes a system call again for as long as a signal interrupts it before it
// moved a byte, and gives its result.
template <typename Call> long again(Call call)
{
    for (;;) {
        const long n = call();
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// Reads at most n bytes of standard input into `to`: the count, 0 at the end
// of the input, or -1 with the reason in errno.
long receive(char* to, std::size_t n)
{
#ifdef _WIN32
    return _read(0, to, static_cast<unsigned>(n));
#else
    return again([&] { return read(0, to, n); });
#endif
}

// Writes at most n bytes to standard output: the count written, or -1 with
// the reason in errno.
long transmit(const char* from, std::size_t n)
{
#ifdef _WIN32
    return _write(1, from, static_cast<unsigned>(n));
#else
    return again([&] { return write(1, from, n); });
#endif
}

// Moves standard input's offset back by n bytes, where it can be moved.
void unread(std::size_t n)
{
#ifdef _WIN32
    _lseeki64(0, -static_cast<long long>(n), SEEK_CUR);
#else
    lseek(0, -static_cast<off_t>(n), SEEK_CUR);
#endif
}

// Writes out what the output's buffer holds; false once a write has failed,
// after which nothing more is written: a write that failed for the moment
// would leave a gap before the next.
bool flush()
{
    for (std::size_t done = 0; output_ok && done < queued;) {
        const long n = transmit(output + done, queued - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else {
            output_ok = false;
            failed("write error", n < 0 ? errno : 0);
        }
    }
    queued = 0;
    return output_ok;
}

void append(std::string_view text)
{
    while (!text.empty() && (queued < size || flush())) {
        const std::size_t n = std::min(size - queued, text.size());
        std::memcpy(output + queued, text.data(), n);
        queued += n;
        text.remove_prefix(n);
    }
}

// Writes a text, and tells whether the output has not failed. Once it has,
// nothing more is shown, not even the rest of a text whose start failed, so
// the dialogue stops rather than wait for answers no one saw asked for.
bool put(std::string_view text)
{
    for (std::size_t end = 0; crlf() && output_ok && (end = text.find('\n')) != text.npos;
         text.remove_prefix(end + 1)) {
        append(text.substr(0, end));
        append("\r\n");
    }
    append(text);
    return output_ok;
}

// Reads more input once all that was read is taken; false when none comes,
// which sets input_ended for good. The output goes out just before a read
// that may wait, and not before: then every prompt is out while the program
// waits for its answer, a failed write is seen before it waits, and a list
// piped in costs a write per buffer, not one per prompt. A flush that fails
// ends the reading; the dialogue reads nothing after any other failed write.
bool fill()
{
    if (!input_ended && (pending() || flush())) {
        const long n = receive(input, size);
        taken = 0;
        held = n > 0 ? static_cast<std::size_t>(n) : 0;
        if (n < 0)
            failed("read error", errno);
        if (n > 0)
            return true;
    }
    input_ended = true;
    return false;
}

// Whether there is input to take, reading more when all of it is taken.
bool more()
{
    return taken < held || fill();
}

bool blank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Takes the blanks in front; false when the input ends before anything else.
bool skip_blanks()
{
    while (more()) {
        while (taken < held && blank(input[taken]))
            ++taken;
        if (taken < held)
            return true;
    }
    return false;
}

// Reads a word into w: blanks skipped, then the characters up to the next
// blank, which stays unread; false when there is none. A word that runs to
// the end of the input leaves input_ended set. The word grows where it
// stands, so memory that runs out leaves it as far as it got.
bool word(std::string& w)
{
    w.clear();
    if (!skip_blanks())
        return false;
    do {
        const std::size_t start = taken;
        std::size_t end = start;
        while (end < held && !blank(input[end]))
            ++end;
        w.append(input + start, end - start);
        taken = end;
    } while (taken == held && more());
    return true;
}

// Whether the C++ library reads a T with from_chars: libc++ does so for
// integers alone as yet.
template <typename T, typename = void> constexpr bool from_chars_reads = false;
template <typename T>
constexpr bool from_chars_reads<T, std::void_t<decltype(std::from_chars(nullptr, nullptr, std::declval<T&>()))>> = true;

// Reads the text of a number, which holds only what a number may be made
// of, and must take all of it; false for one beyond the range of a double.
// It takes any type of number, so that the branch for a library without
// from_chars for it is left out where it would not compile.
template <typename T> bool parse(const std::string& text, T& v)
{
    const char* const last = text.data() + text.size();
    if constexpr (from_chars_reads<T>) {
        // from_chars is much cheaper than strtod and as exact; it takes no
        // plus sign, and leaves a number beyond its range to strtod, which
        // reads a tiny one as 0 or nearly so, and a huge one as too large.
        const auto read = std::from_chars(text.data() + (text[0] == '+'), last, v);
        if (read.ec != std::errc::result_out_of_range)
            return read.ec == std::errc() && read.ptr == last;
    }
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    return end == last && std::fabs(v) <= DBL_MAX;
}

// Reads a temperature into t, by one rule whatever the C++ library: blanks
// skipped, an optional sign, digits with at most one point, then, after a
// digit, an exponent with its own optional sign. The first character that
// cannot continue the number stays unread. False for text that is not a
// number, or one beyond the range of a double.
bool number(double& t)
{
    if (!skip_blanks())
        return false;
    // A number of at most 15 digits and no exponent is worked out as it is
    // scanned: its digits as a whole number and the power of ten that
    // divides it are both exact in a double, so their quotient is the
    // correctly rounded value. Any other is read from its text.
    static const double tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    static std::string text;
    text.clear();
    std::uint64_t whole = 0;
    std::size_t digits = 0;
    int scale = 0;
    bool negative = false;
    bool point = false;
    bool exponent = false;
    char last = 0;
    std::size_t start = taken;
    for (;;) {
        if (taken == held) {
            // The number may go on in the next buffer: its text so far is
            // kept.
            text.append(input + start, taken - start);
            const bool on = more();
            start = taken;
            if (!on)
                break;
        }
        const char c = input[taken];
        if (c >= '0' && c <= '9') {
            if (!exponent && ++digits <= 15) {
                whole = whole * 10 + static_cast<unsigned>(c - '0');
                scale += point;
            }
        } else if ((c == '+' || c == '-') && (last == 0 || last == 'e' || last == 'E')) {
            if (last == 0)
                negative = c == '-';
        } else if (c == '.' && !point && !exponent) {
            point = true;
        } else if ((c == 'e' || c == 'E') && digits > 0 && !exponent) {
            exponent = true;
        } else {
            break;
        }
        last = c;
        ++taken;
    }
    if (digits == 0)
        return false;
    if (!exponent && digits <= 15) {
        const double v = static_cast<double>(whole) / tens[scale];
        t = negative ? -v : v;
        return true;
    }
    text.append(input + start, taken - start);
    return parse(text, t);
}

// After a refused temperature, the rest of its line, newline included, is
// thrown away, but no more than 100 characters.
void discard()
{
    for (std::size_t left = 100; left > 0 && more();) {
        const std::size_t n = std::min(left, held - taken);
        const void* const end = std::memchr(input + taken, '\n', n);
        if (end != nullptr) {
            taken = static_cast<std::size_t>(static_cast<const char*>(end) - input) + 1;
            return;
        }
        taken += n;
        left -= n;
    }
}

// Gives back to standard input what was read but not taken, so that a file
// it shares with the next reader, as in `(hottest-planet; cat) <list`, goes
// on just past the last byte that the program took, however the dialogue
// ended. Where the input cannot seek, a pipe or a terminal, nothing changes.
void give_back()
{
    if (taken < held)
        unread(held - taken);
}

// Reports the failure on standard error, after what went to standard
// output, with its reason where the system gave one; at a terminal on a line
// of its own, not at the end of a prompt's.
int report_failure()
{
    if (tty(1))
        put("\n");
    flush();
    if (reason != 0)
        std::fprintf(stderr, "hottest-planet: %s: %s\n", failure, std::strerror(reason));
    else
        std::fprintf(stderr, "hottest-planet: %s\n", failure);
    return 1;
}

} // namespace

int main()
{
    const bool terminal = set_up();
    const std::locale locale; // the default one, made once rather than per name
    std::string name;
    double t = 0;
    double max = sentinel;
    std::string m_name;

    try {
        // The upper-case copy has as many characters as the name, so only a
        // four-letter name can be the stop word; copying the others, a
        // locale look-up per character, would be wasted on a long list.
        while (put("Enter the name of a planet: ") && word(name)
               && (name.size() != 4 || boost::algorithm::to_upper_copy(name, locale) != "STOP")) {
            // A name that the end of input cut off gets no prompt that could
            // never be answered.
            if (input_ended || !put("Enter its average temperature: "))
                break;
            // Once the input has ended a number can never come, so the retry
            // gives up there and the list ends without this planet.
            bool read = number(t);
            while (read ? t <= absolute_zero : !input_ended) {
                if (!put("Invalid value!\nEnter a value greater than -459.67 degrees: "))
                    break;
                discard();
                read = number(t);
            }
            if (!read || !output_ok)
                break;
            if (t > max) {
                max = t;
                // The next prompt reads the name afresh, so it is handed
                // over rather than copied: a long name's copy might not fit.
                m_name.swap(name);
            }
        }
    } catch (const std::bad_alloc&) {
        failed("read error", ENOMEM);
    }
    give_back();

    if (failure == nullptr) {
        // Ended at a terminal by its end-of-file key, the input leaves the
        // cursor after a prompt or a word, where the report would be hard
        // to read.
        if (terminal && input_ended)
            put("\n");
        if (max != sentinel) {
            if (put("The hottest planet is: ") && put(m_name))
                put("\n");
        } else {
            put("Nothing Entered!\n");
        }
        flush();
    }
    return failure != nullptr ? report_failure() : 0;
}

// Runs the built program as a user meets it: bytes in on standard input,
// everything it writes captured, and a time limit on every run.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct Result {
    std::string out;
    std::string err;
    int status = -1; // exit status; -1 when a signal ended the program
    int signal = 0;
    bool timed_out = false;
};

// The command that runs the program under test: the words of TEST_COMMAND,
// separated by semicolons (a launcher such as wine or qemu-arm, then the
// program), or else the program of this build.
const std::vector<std::string>& command();

// Where the program under test runs, as TEST_PLATFORM says.
enum class Platform {
    native,     // on this machine, the default
    windows,    // under wine: line ends are CR LF, which the harness reads as
                // line ends; no signals; wine's own reasons for failures
    semihosted, // under qemu's semihosting, which does not pass on why a
                // write failed, and gives a failed read as the end of input
    qemu,       // under qemu's user mode, whose system calls are this
                // machine's own; only its memory is shared with the program
};
Platform platform();

// Whether a failed read reaches the program as a failure: under qemu's
// semihosting it looks like the end of input, and the reason says so.
bool reads_fail();
inline const char* const reads_never_fail = "qemu's semihosting gives a failed read as the end of input";

// The program's command line; `redirect` is shell syntax applied to it, for
// the runs that need standard streams other than the harness's pipes, and
// `setup` shell commands run before it.
std::vector<std::string> program(const std::string& redirect = "", const std::string& setup = "");

// Whether strace can trace the program here, and why not when it cannot.
// Under wine or qemu it traces the emulator, whose calls on the program's
// streams are the program's own.
const char* no_strace();
// Whether tmux is here to draw a screen, and why not when it is not.
const char* no_tmux();
// `argv` run under strace with these options, which name where the trace
// goes; strace follows every process and thread, as an emulator has several.
std::vector<std::string> traced(const std::vector<std::string>& options,
                                const std::vector<std::string>& argv = command());

// Whether the program's data can be limited here, and why not when it
// cannot.
const char* no_limit();
// Shell commands that limit the data of the program, its heap among it, to
// `extra` bytes more than it takes to start and end a dialogue: under qemu's
// user mode, its address space.
std::string limit(size_t extra);

// Where a session's program reads and writes its dialogue.
enum class Streams {
    pipes,    // one pipe each way
    terminal, // a pseudo-terminal, which echoes what is typed and ends lines
              // with CR LF; only what it is sent ends its input
    narrow,   // standard output a pipe with room for only `room` more bytes,
              // read once the program has ended: a write that does not fit
              // fails at once (EAGAIN), and a later one that fits succeeds
    restless, // standard input a pipe in non-blocking mode: a read that
              // finds it empty fails at once (EAGAIN) rather than wait
};

// One running program, fed and read over pipes or a terminal; its standard
// error is always a pipe of its own. `ahead` is in its standard input
// before it starts.
class Session {
public:
    explicit Session(const std::vector<std::string>& argv = program(),
                     std::chrono::seconds limit = std::chrono::seconds(20), Streams streams = Streams::pipes,
                     size_t room = 0, const std::string& ahead = "");
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void send(const std::string& bytes);
    // Stops reading standard output, as a pipe whose reader has gone.
    void close_output();
    // Waits until everything written so far equals `expected`; false when
    // the output goes another way or the time limit passes first.
    bool await(const std::string& expected);
    // Keeps feeding and reading the program until `done()` holds; false when
    // the time limit passes first.
    bool until(const std::function<bool()>& done);
    // Waits for the program to end, once its standard input has ended
    // unless `end_input` is false.
    Result finish(bool end_input = true);

private:
    template <class Done> bool pump(Done done);
    void close_input();
    void forget_sent();

    void take(int fd, const char* bytes, size_t n);

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool crlf_; // CR LF is read as a line end
    Streams streams_;
    size_t filler_ = 0; // bytes put in a narrow pipe before the program's
    bool closing_ = false;
    std::string pending_; // bytes to send, of which the first `sent_` are sent
    size_t sent_ = 0;
    bool held_out_ = false; // a CR held back from the output, and from the errors
    bool held_err_ = false;
    Result result_;
    std::chrono::steady_clock::time_point deadline_;
};

// Keys typed once the screen shows `after` at the start of a line.
struct Keys {
    std::string after;
    std::string keys; // as tmux send-keys takes them, such as "Mars Enter"
};
// The lines that a terminal 250 columns wide shows once the shell command
// `line` has run in it, with the program's command line in "$@", and then
// "status" and its exit status: the screen as tmux draws it, where wine's
// console, which writes escape sequences of its own, shows what a Unix
// terminal shows. `typing` is typed in steps.
std::vector<std::string> screen(const std::string& line, const std::vector<Keys>& typing = {});

// The program's own texts, byte for byte.
inline const std::string ask_name = "Enter the name of a planet: ";
inline const std::string ask_temp = "Enter its average temperature: ";
inline const std::string invalid = "Invalid value!\n";
inline const std::string ask_again = "Enter a value greater than -459.67 degrees: ";
inline const std::string nothing = "Nothing Entered!\n";
inline std::string hottest(const std::string& name)
{
    return "The hottest planet is: " + name + "\n";
}

// What is left of `out` once the prompts and refusals at its front are
// taken off: for a dialogue that ended, its final report.
std::string after_prompts(const std::string& out);

// `n` planets, P0 to P(n-1), each at 5 degrees on a line of its own.
std::string planets(int n);

// Feeds `input` to the program in one go and waits for it to end.
Result run(const std::string& input, const std::vector<std::string>& argv = program());

// Whether this C++ library's operator>> for double reads as the program
// must: 15abc is 15 and then abc, there are no hexadecimal numbers, and inf
// is no number. Only then can dialogue() be trusted.
bool reference_reader();

// The dialogue that the program must write for `input`, worked out with the
// C++ library's own reading of words and numbers from a string stream.
std::string dialogue(const std::string& input);

// A path for a file of this test process's own, ending in `suffix`.
std::string scratch(const std::string& suffix);

// The bytes of a file, as they are.
std::string bytes(const std::string& path);
// The bytes of a file that the program wrote, with the CR of Windows' line
// ends taken out.
std::string contents(const std::string& path);

// Shows `bytes` as a C string literal, escapes and all.
std::string quoted(const std::string& bytes);

// Checks that the program failed with one line that says what failed and
// why. The reason is compared where the program runs on this machine's own
// system; elsewhere it is the emulator's, and only the form is checked, as
// a visible skip. A reason of 0 means none, and a line without one.
void expect_failure(const Result& r, const char* what, int reason);

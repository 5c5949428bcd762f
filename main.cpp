// hottest-planet: asks for planets and their average temperatures in degrees
// Fahrenheit until the word STOP, then names the hottest of them.

#include <boost/algorithm/string/case_conv.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <locale>
#include <string>

int main()
{
    // With both standard streams line-buffered, the C library flushes
    // standard output whenever it has to refill standard input, which is
    // whenever the program may have to wait for an answer. Every prompt is
    // then on screen when it matters, and a list piped in costs one write per
    // buffer rather than one per prompt, as flushing before each read would.
    std::setvbuf(stdin, nullptr, _IOLBF, BUFSIZ);
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    std::cin.tie(nullptr);

    const std::locale locale; // the default one, made once rather than per name
    std::string name;
    double t = 0;
    double max = -460; // below absolute zero, so it means "no planet yet"
    std::string m_name;

    // What failed goes on standard error, with the reason the system gave.
    const auto fail = [](const char* what) {
        const int reason = errno;
        std::fprintf(stderr, "hottest-planet: %s: %s\n", what, std::strerror(reason));
        return 1;
    };

    std::cout << "Enter the name of a planet: ";
    // Once standard output has failed nothing more can be shown, so the
    // dialogue stops there. The upper-case copy has as many characters as the
    // name, so only a four-letter name can be the stop word; copying the
    // others, a locale look-up per character, would be wasted on a long list.
    while (!std::ferror(stdout) && std::cin >> name
           && (name.size() != 4 || boost::algorithm::to_upper_copy(name, locale) != "STOP")) {
        std::cout << "Enter its average temperature: ";
        std::cin >> t;
        // A read that failed at the end of input can never succeed, so the
        // retry loop gives up there and the list ends without this planet.
        while (!(std::cin.fail() && std::cin.eof()) && (std::cin.fail() || t <= -459.67)) {
            std::cout << "Invalid value!\n"
                      << "Enter a value greater than -459.67 degrees: ";
            std::cin.clear();
            std::cin.ignore(100, '\n');
            std::cin >> t;
        }
        if (std::cin.fail())
            break;
        if (t > max) {
            max = t;
            m_name = name;
        }
        std::cout << "Enter the name of a planet: ";
    }

    // To the stream a read error looks like the end of input; the report
    // would then be drawn from a list cut short.
    if (std::ferror(stdin))
        return fail("read error");
    if (max != -460)
        std::cout << "The hottest planet is: " << m_name << '\n';
    else
        std::cout << "Nothing Entered!\n";
    // The last writes fail only here, and a later flush would forget it.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return fail("write error");
    return 0;
}

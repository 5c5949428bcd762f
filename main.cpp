// hottest-planet: asks for planets and their average temperatures in degrees
// Fahrenheit until the word STOP, then names the hottest of them.

#include <boost/algorithm/string/case_conv.hpp>

#include <iostream>
#include <string>

int main()
{
    std::string name;
    double t = 0;
    double max = -460; // below absolute zero, so it means "no planet yet"
    std::string m_name;

    std::cout << "Enter the name of a planet: ";
    while (std::cin >> name && boost::algorithm::to_upper_copy(name) != "STOP") {
        std::cout << "Enter its average temperature: ";
        std::cin >> t;
        // A read that failed at the end of input can never succeed, so the
        // retry loop gives up there and the list ends without this planet.
        while (!(std::cin.fail() && std::cin.eof()) && (std::cin.fail() || t <= -459.67)) {
            std::cout << "Invalid value!" << std::endl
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

    if (max != -460)
        std::cout << "The hottest planet is: " << m_name << std::endl;
    else
        std::cout << "Nothing Entered!" << std::endl;
    return 0;
}

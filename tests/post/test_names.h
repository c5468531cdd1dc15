#pragma once

#include <cctype>
#include <string>

// A parameterised case's description as its test name; the cases print
// themselves by the same description.
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum((unsigned char)ch))
                ch = '_';
        return name;
    }
};

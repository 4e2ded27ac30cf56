// Names for parameterised cases, so that a failure names its case.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// A file name as a case name: "LOGO.PCX" becomes LOGO_PCX.
struct FileCaseName {
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const {
        std::string name(info.param);
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    }
};

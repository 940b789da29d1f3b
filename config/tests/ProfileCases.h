// A distributor's dbconfig.dat with every reading rule in it: text before any section,
// names in other letter cases, a comment, a key twice, quoted values, "=" in a value and a
// second section of the same name. Read by the portable reader's test and, in the Windows
// tree, compared with the platform's reading.
#pragma once

namespace corvelle::test {

inline constexpr const char* kTrickyProfile =
    "AppName=before any section\r\n"
    "[settings]\r\n"
    "  AppName =  My Checker  \r\n"
    "; Link1URL=commented out\r\n"
    "appname=second of the name\r\n"
    "Link1Name=\"Quoted Name\"\r\n"
    "Link2Name='single'\r\n"
    "Link3Name=\"unbalanced\r\n"
    "IconPath=a=b.ico\r\n"
    "[Other]\r\n"
    "AfiliateID=other section\r\n"
    "[SETTINGS]\r\n"
    "AfiliateID=second section of the name\r\n"
    "Link4URL=http://four/\r\n";

}  // namespace corvelle::test

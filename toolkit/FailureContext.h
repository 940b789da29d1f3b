// What was being done, put in front of a failure's message ("Cannot load the skin from
// dbskin.dat: compression error"). The exception keeps its class and its raise point, so a
// report still shows the reader's own failure, with its place named.
#pragma once

#include <string>
#include <utility>

#include "SysUtils.h"

namespace corvelle {

inline void PrependContext(Exception& e, const std::string& context) {
    e.SetMessage(e.Message().empty() ? context : context + ": " + e.Message());
}

// Runs work; an Exception escaping it gets context in front of its message.
template <class F>
decltype(auto) WithFailureContext(const std::string& context, F&& work) {
    try {
        return std::forward<F>(work)();
    } catch (Exception& e) {
        PrependContext(e, context);
        throw;
    }
}

}  // namespace corvelle

// Fetches a tiny text file from a web server with a hand-built HTTP/1.0 GET request
// over a plain TCP connection, as the update check needs it.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// The parts of a web address that the request needs.
struct WebAddressParts {
  std::string host;
  std::string port;  // decimal; "80" when the address gives none
  std::string path;  // begins with "/"
};

// Splits "scheme://host:port/path" into its parts; the scheme, the port and the path
// may be left out, and the scheme does not matter. Nothing when the address is empty,
// names no host, gives a port that is not a number from 1 to 65535, or holds a blank
// or a control character (those would change the request's lines).
std::optional<WebAddressParts> SplitWebAddress(std::string_view address);

// How long the fetch may take. The connection attempt (name lookup included) and the
// reply have limits of their own; tests shorten them.
struct FetchLimits {
  std::chrono::milliseconds connect{5000};
  // From the request sent to the end of reading, however slowly the reply arrives.
  std::chrono::milliseconds reply{10000};
};

// The reply is read into a buffer of this size; more is not read.
inline constexpr std::size_t kFetchBufferSize = 2048;

// The User-Agent sent when the caller gives none.
inline constexpr std::string_view kDefaultUserAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; en)";

// The request: "GET <path> HTTP/1.0", "Host:", "Accept: */*", "User-Agent:",
// "Connection: close" and an empty line, each ending in CR LF.
std::string SmallTextRequest(const WebAddressParts& address, std::string_view userAgent);

// The small text of a reply: the reply up to its first zero byte; the body after the
// first CR LF CR LF, up to a second one if any; trimmed of blanks and line ends; its
// first three characters. Empty when the reply has no body.
std::string SmallTextFromReply(std::string_view reply);

// Connects to the address's host and port, sends the request in one piece (the
// default User-Agent when `userAgent` is empty), reads the reply into a buffer of
// kFetchBufferSize bytes, looking every 20 ms whether data has arrived, until the
// server closes, the buffer is full or the reply limit has passed, and returns the
// small text of what was read. Empty when the address cannot be split, the host does
// not resolve, the connection fails or times out, or no body came.
std::string FetchSmallText(std::string_view address, std::string_view userAgent,
                           const FetchLimits& limits = {});

}  // namespace tolvane

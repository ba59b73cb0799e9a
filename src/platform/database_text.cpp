// database_text.cpp - what a connection string may show of itself: the DSN or the server and
// database it names, and never a password, neither its own nor in what a driver says of it.
#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/database.h"

namespace {

struct ConnectionPart {
  std::string key;         // as written, blanks around it dropped
  size_t value_begin = 0;  // within the connection string
  size_t value_end = 0;
};

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool SameKey(const std::string& key, const char* name) {
  size_t i = 0;
  for (; i < key.size() && name[i] != '\0'; ++i) {
    if (std::tolower(static_cast<unsigned char>(key[i])) !=
        std::tolower(static_cast<unsigned char>(name[i]))) {
      return false;
    }
  }
  return i == key.size() && name[i] == '\0';
}

// The KEY=value parts; a value in braces may hold ';' and '}}' stands for one '}'.
std::vector<ConnectionPart> PartsOf(const std::string& connection) {
  std::vector<ConnectionPart> parts;
  size_t at = 0;
  while (at < connection.size()) {
    const size_t equals = connection.find('=', at);
    const size_t semicolon = connection.find(';', at);
    if (equals == std::string::npos || (semicolon != std::string::npos && semicolon < equals)) {
      if (semicolon == std::string::npos) break;
      at = semicolon + 1;
      continue;
    }
    ConnectionPart part{.key = Trimmed(connection.substr(at, equals - at))};
    size_t value = equals + 1;
    while (value < connection.size() && connection[value] == ' ') ++value;
    part.value_begin = value;
    size_t end = value;
    if (value < connection.size() && connection[value] == '{') {
      end = value + 1;
      while (end < connection.size()) {
        if (connection[end] == '}' && end + 1 < connection.size() && connection[end + 1] == '}') {
          end += 2;
        } else if (connection[end] == '}') {
          ++end;
          break;
        } else {
          ++end;
        }
      }
      end = std::min(connection.find(';', end), connection.size());
    } else {
      end = std::min(connection.find(';', value), connection.size());
    }
    part.value_end = end;
    parts.push_back(part);
    at = end + 1;
  }
  return parts;
}

std::string ValueOf(const std::string& connection, const std::vector<ConnectionPart>& parts,
                    std::initializer_list<const char*> names) {
  for (const ConnectionPart& part : parts) {
    for (const char* name : names) {
      if (SameKey(part.key, name)) {
        std::string value =
            Trimmed(connection.substr(part.value_begin, part.value_end - part.value_begin));
        if (value.size() >= 2 && value.front() == '{' && value.back() == '}') {
          value = value.substr(1, value.size() - 2);
        }
        return value;
      }
    }
  }
  return "";
}

bool StartsWithNoCase(const std::string& text, size_t at, const char* word) {
  for (size_t i = 0; word[i] != '\0'; ++i) {
    if (at + i >= text.size() ||
        std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) {
      return false;
    }
  }
  return true;
}

void AddSecret(std::string value, std::vector<std::string>* secrets) {
  if (!value.empty()) secrets->push_back(std::move(value));
}

// The value that starts at |at| as each of the forms a driver may read it: in braces ('}}' for
// one '}'), in quotes (a backslash escaping the next character), or bare up to the end of its
// part, and up to the first blank.
void AddValueAt(const std::string& text, size_t at, std::vector<std::string>* secrets) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at >= text.size()) return;
  const char open = text[at];
  if (open == '{' || open == '\'' || open == '"') {
    const char close = open == '{' ? '}' : open;
    std::string raw;
    std::string meant;
    size_t end = at + 1;
    for (; end < text.size(); ++end) {
      if (text[end] == close && open == '{' && end + 1 < text.size() && text[end + 1] == '}') {
        raw += "}}";
        meant += '}';
        ++end;
      } else if (text[end] == close) {
        break;
      } else if (text[end] == '\\' && open != '{' && end + 1 < text.size()) {
        raw += text.substr(end, 2);
        meant += text[++end];
      } else {
        raw += text[end];
        meant += text[end];
      }
    }
    AddSecret(raw, secrets);
    AddSecret(meant, secrets);
  }
  // Bare: to the end of an ODBC part, to the end of a braced option, to the end of a word.
  for (const std::string_view stops : {";", " \t}", " \t;}'\""}) {
    size_t end = at;
    while (end < text.size() && stops.find(text[end]) == std::string_view::npos) ++end;
    AddSecret(Trimmed(text.substr(at, end - at)), secrets);
  }
}

// "scheme://user:password@host": the password, as written and with its %XX escapes decoded.
void AddUriPasswords(const std::string& text, std::vector<std::string>* secrets) {
  for (size_t at = text.find("://"); at != std::string::npos; at = text.find("://", at + 3)) {
    const size_t user = at + 3;
    const size_t end = text.find_first_of("@/;} \t", user);
    if (end == std::string::npos || text[end] != '@') continue;
    const size_t colon = text.find(':', user);
    if (colon == std::string::npos || colon > end) continue;
    const std::string raw = text.substr(colon + 1, end - colon - 1);
    AddSecret(raw, secrets);
    std::string decoded;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '%' && i + 2 < raw.size() &&
          std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
        decoded += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        decoded += raw[i];
      }
    }
    AddSecret(decoded, secrets);
  }
}

}  // namespace

std::string DatabaseError::Text() const {
  return sqlstate.empty() ? message : "[" + sqlstate + "] " + message;
}

// Every word that holds a password is looked for anywhere in the string, not only as a key of
// its own: a driver reads options inside a braced value (pqopt={... password=...}) that the
// parts above never split, and one stray brace would make a key of ours a driver's value.
std::vector<std::string> ConnectionSecrets(const std::string& connection) {
  std::vector<std::string> secrets;
  for (size_t at = 0; at < connection.size(); ++at) {
    size_t after = 0;
    if (StartsWithNoCase(connection, at, "password")) {
      after = at + 8;
    } else if (StartsWithNoCase(connection, at, "passwd")) {
      after = at + 6;
    } else if (StartsWithNoCase(connection, at, "pwd")) {
      after = at + 3;
    } else {
      continue;
    }
    while (after < connection.size() && (connection[after] == ' ' || connection[after] == '\t')) {
      ++after;
    }
    if (after < connection.size() && connection[after] == '=') {
      AddValueAt(connection, after + 1, &secrets);
    }
  }
  AddUriPasswords(connection, &secrets);
  // The longest first, so that a shorter secret inside a longer one leaves nothing behind.
  std::sort(secrets.begin(), secrets.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  secrets.erase(std::unique(secrets.begin(), secrets.end()), secrets.end());
  return secrets;
}

std::string WithoutSecrets(std::string text, const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets) {
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
      text.replace(at, secret.size(), "***");
    }
  }
  return text;
}

std::string ConnectionServer(const std::string& connection) {
  const std::vector<ConnectionPart> parts = PartsOf(connection);
  const std::string dsn = ValueOf(connection, parts, {"DSN"});
  std::string name;
  if (!dsn.empty()) {
    name = "DSN " + dsn;
  } else {
    std::string server = ValueOf(connection, parts, {"Server", "Servername", "Host", "Socket"});
    const std::string port = ValueOf(connection, parts, {"Port"});
    if (!server.empty() && !port.empty()) server += ":" + port;
    const std::string database = ValueOf(connection, parts, {"Database", "Dbname", "DB"});
    if (!database.empty()) {
      name = server.empty() ? database : database + " on " + server;
    } else {
      name = server;
    }
  }
  if (name.empty()) return kConnectionInEnvironment;
  return WithoutSecrets(name, ConnectionSecrets(connection));
}

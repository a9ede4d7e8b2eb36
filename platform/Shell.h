// Shell services: opening files and addresses with the desktop's programs.
#pragma once

#include <string>
#include <vector>

namespace qv {

// Starts a program detached (no shell), arguments passed as they are. True when started.
bool SpawnDetached(const std::vector<std::string>& argv);
// xdg-open PATH_OR_URL.
bool OpenUrl(const std::string& target);
// xdg-email --attach FILE.
bool SendMailWithAttachment(const std::string& file);

}  // namespace qv

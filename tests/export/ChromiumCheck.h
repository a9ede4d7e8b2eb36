// Chromium loads a page inside a checking frame (file access between files allowed)
// and reports the character set it read the page in ("CHARSET windows-1250"), the
// page's text ("TEXT ..."), every image's decoded width and every relative link's load.
#pragma once

#include <fstream>
#include <functional>
#include <string>

#include "export/ExportFixture.h"

namespace exporttest {

inline std::string CheckInChromium(const std::string& dir, const std::string& page) {
  const std::string check =
      dir + "/check-" + std::to_string(std::hash<std::string>()(page)) + ".html";
  std::ofstream(check)
      << "<html><head><meta charset=\"utf-8\"></head><body><pre id=\"out\">PENDING</pre>"
         "<iframe id=\"f\" src=\""
      << page << "\"></iframe>\n"
      << "<script>\n"
         "function load(url){return new Promise(function(ok){var x=new XMLHttpRequest();\n"
         " x.onload=function(){ok(x.responseText.length>0)};x.onerror=function(){ok(false)};\n"
         " try{x.open('GET',url);x.send()}catch(e){ok(false)}})}\n"
         "document.getElementById('f').onload=async function(){\n"
         " var d=this.contentDocument,lines=[];\n"
         " lines.push('CHARSET '+d.characterSet);\n"
         " lines.push('TEXT '+d.body.textContent.replace(/\\s+/g,' '));\n"
         " for(var i of Array.from(d.images)){\n"
         "  if(!i.complete)await new Promise(function(r){i.onload=i.onerror=r});\n"
         "  lines.push((i.naturalWidth>0?'IMG-OK ':'IMG-BROKEN ')+i.getAttribute('src'))}\n"
         " for(var a of Array.from(d.links)){var h=a.getAttribute('href');\n"
         "  if(/^https?:/.test(h))continue;\n"
         "  lines.push(((await load(a.href))?'LINK-OK ':'LINK-BROKEN ')+h)}\n"
         " document.getElementById('out').textContent='DONE\\n'+lines.join('\\n')+'\\nEND'};\n"
         "</script></body></html>\n";
  const std::string out = dir + "/dom.txt";
  const std::string command =
      "timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync "
      "--allow-file-access-from-files --virtual-time-budget=10000 --user-data-dir=" +
      dir + "/chromium-profile --dump-dom file://" + check + " > " + out + " 2> " + dir +
      "/chromium.log";
  Shell(command);
  // The report only: the text of the PRE element.
  const std::string dom = ReadFile(out);
  const size_t from = dom.find("<pre id=\"out\">"), to = dom.find("</pre>");
  if (from == std::string::npos || to == std::string::npos || to < from) return dom;
  return dom.substr(from, to - from);
}

inline bool HaveChromium() { return Shell("command -v chromium > /dev/null 2>&1") == 0; }

}  // namespace exporttest

#include "tools/orvex-stl/CheckCommand.h"
#include "tools/orvex-stl/CommandLine.h"
#include "tools/orvex-stl/DumpCommand.h"
#include "tools/orvex-stl/ExportCommand.h"
#include "tools/orvex-stl/InfoCommand.h"
#include "tools/orvex-stl/NoMeshReport.h"
#include "tools/orvex-stl/ProducerSession.h"
#include "tools/orvex-stl/RenderCommand.h"

#include <exception>
#include <iostream>

namespace {

int Run(OrvexTool::ToolCommand const& command) {
  switch (command.kind) {
  case OrvexTool::CommandKind::Help:
    std::cout << (command.helpTopic.empty() ? OrvexTool::UsageText()
                                            : OrvexTool::CommandUsageText(command.helpTopic));
    return 0;
  case OrvexTool::CommandKind::Version:
    std::cout << OrvexTool::VersionText();
    return 0;
  case OrvexTool::CommandKind::Dump: {
    OrvexTool::ProducerSession session(command.inputPath, command.settings, !command.quiet);
    OrvexTool::WriteDump(session, std::cout);
    return OrvexTool::ReportNoMesh(OrvexTool::DiagnoseSession(session, command.inputPath),
                                   command.inputPath, std::cerr);
  }
  case OrvexTool::CommandKind::Info: {
    OrvexTool::ProducerSession session(command.inputPath, command.settings, !command.quiet);
    auto const diagnosis = OrvexTool::DiagnoseSession(session, command.inputPath);
    OrvexTool::WriteInfo(session, command, diagnosis, std::cout);
    return OrvexTool::ReportNoMesh(diagnosis, command.inputPath, std::cerr);
  }
  case OrvexTool::CommandKind::Export:
    return OrvexTool::RunExport(command, std::cout, std::cerr);
  case OrvexTool::CommandKind::Check:
    return OrvexTool::RunCheck(command, std::cout, std::cerr);
  case OrvexTool::CommandKind::Render:
    return OrvexTool::RunRender(command, std::cout, std::cerr);
  }
  return 1;
}

} // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  OrvexTool::ToolCommand command;
  try {
    command = OrvexTool::ParseCommandLine(argc - 1, argv + 1);
  } catch (OrvexTool::UsageError const& error) {
    std::cerr << "orvex-stl: " << error.what() << " (see orvex-stl --help)\n";
    return 2;
  }
  int status = 1;
  try {
    status = Run(command);
  } catch (std::exception const& error) {
    std::cerr << "orvex-stl: " << error.what() << '\n';
    return 1;
  } catch (...) {
    std::cerr << "orvex-stl: an exception of unknown type reached the tool\n";
    return 1;
  }
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "orvex-stl: could not write to standard output\n";
    return 1;
  }
  return status;
}

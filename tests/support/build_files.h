// Where the build keeps what tests read and write: the build folder (GAVRO_BUILD_DIR, which every
// test program is given, else the working folder), the program files the build makes (interface
// font, skins, pictures) and the artefacts written for people to review.
#pragma once
#include <string>

std::string build_folder();
// A file of the folder "program" of the build, by its name there ("unicx86.dat", "Skins" ...).
std::string program_file(const std::string& name);
// The path of an artefact in the build's folder "artifacts", which is made when missing.
std::string artifact_path(const std::string& name);

// orvex-assimp-load: the peer that bench/compare times orvex-stl-load
// against. Loads a file with assimp's importer, either as it comes (no
// post-processing: every facet keeps three vertices of its own) or welded
// (normals removed, then JoinIdenticalVertices, assimp's cheapest exact
// weld), and prints the counts and the seconds that ReadFile took.

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::string path;
  bool weld = false;
  for (int i = 1; i < argc; ++i) {
    std::string const argument = argv[i];
    if (argument == "--weld") {
      weld = true;
    } else if (!argument.empty() && argument[0] == '-') {
      std::fprintf(stderr,
                   "orvex-assimp-load: unknown option %s\nusage: orvex-assimp-load FILE [--weld]\n",
                   argument.c_str());
      return 2;
    } else {
      path = argument;
    }
  }
  if (path.empty()) {
    std::fprintf(stderr, "usage: orvex-assimp-load FILE [--weld]\n");
    return 2;
  }

  Assimp::Importer importer;
  unsigned flags = 0;
  if (weld) {
    importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, aiComponent_NORMALS);
    flags = aiProcess_RemoveComponent | aiProcess_JoinIdenticalVertices;
  }
  auto const start = std::chrono::steady_clock::now();
  aiScene const* scene = importer.ReadFile(path, flags);
  double const seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (scene == nullptr) {
    std::fprintf(stderr, "orvex-assimp-load: %s\n", importer.GetErrorString());
    return 1;
  }
  unsigned long long faces = 0, vertices = 0;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    faces += scene->mMeshes[m]->mNumFaces;
    vertices += scene->mMeshes[m]->mNumVertices;
  }
  std::printf("meshes %u faces %llu vertices %llu seconds %.6f\n", scene->mNumMeshes, faces,
              vertices, seconds);
  return 0;
}

// The requests of the commands that take several arguments, read from their JSON arguments with
// the error texts the interface expects.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/clip_copy.h"
#include "engine/clip_export.h"
#include "engine/frame_pictures.h"
#include "engine/result.h"
#include "engine/still_export.h"

namespace snibo {

// Each reads the arguments in the order of the command table: the first missing or mistyped one
// ends the command, and the later ones are not looked at.
Result<StillRequest> still_request(const nlohmann::json& arguments);
Result<ClipRequest> clip_request(const nlohmann::json& arguments);
Result<ClipCopyRequest> clip_copy_request(const nlohmann::json& arguments);
Result<FramePicturesRequest> frame_pictures_request(const nlohmann::json& arguments);

}  // namespace snibo

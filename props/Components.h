/*
 * Pulls in the folder's component headers and adds their types to the registry it is given.
 */
#pragma once
// This folder's component types, as scene data names them. A new type is one line here.
#include "platform/core/Registry.h"
#include "props/Animationtexture.h"
#include "props/AutoDisable.h"
#include "props/BoxGizmo.h"
#include "props/CarAudioMixer.h"
#include "props/CoinRotation.h"
#include "props/ConstantRotation.h"
#include "props/DisableOnAnimComplete.h"
#include "props/Fps.h"
#include "props/ImageLookAt.h"
#include "props/MovePlayer.h"
#include "props/MovingPart.h"
#include "props/Optimizer.h"
#include "props/RoadRespawn.h"
#include "props/RotatingFan.h"
#include "props/RotatingPart.h"
#include "props/VQ_Exhaust.h"
#include "props/rotate.h"

namespace sc {

// A type needs both its include above and an Add line here; with the include alone the code still
// compiles, but this function leaves the type unregistered. Being inline lets several source files
// include this header without duplicate definitions at link time.
inline void RegisterPropsComponents(Registry& r) {
    r.Add<CarAudioMixer>();
    r.Add<VQ_Exhaust>();
    r.Add<Fps>();
    r.Add<ConstantRotation>();
    r.Add<rotate>();
    r.Add<CoinRotation>();
    r.Add<RotatingFan>();
    r.Add<RotatingPart>();
    r.Add<MovingPart>();
    r.Add<ImageLookAt>();
    r.Add<MovePlayer>();
    r.Add<Optimizer>();
    r.Add<AutoDisable>();
    r.Add<DisableOnAnimComplete>();
    r.Add<Animationtexture>();
    r.Add<BoxGizmo>();
    r.Add<RoadRespawn>();
}

}  // namespace sc

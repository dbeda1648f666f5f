/*
 * Adds speed times frame time to a stored offset and passes it to the object's MeshRenderer.
 */
#include "props/Animationtexture.h"

#include "platform/core/Engine.h"
#include "platform/render/Render.h"

namespace sc {

void Animationtexture::LateUpdate() {
    // Grows even while the renderer is missing or disabled, so a renderer enabled later picks up
    // at the advanced offset.
    uvOffset += Animationspeed * engine().time.deltaTime;
    MeshRenderer* r = gameObject().GetComponent<MeshRenderer>();
    if (r && r->enabled()) r->SetTextureOffset("_MainTex", uvOffset);
}

}  // namespace sc

/*
 * Start records where each shatter piece stands, and OnEnable puts the whole group back: models
 * and volumes on, piece groups off, pieces home. The saved poses are matched to the pieces by
 * index, so both lists must keep the order of shatterParts.
 */
#include "modes/DestructionMissionSettings.h"

#include "modes/PiecePose.h"
#include "platform/core/GameObject.h"

namespace sc {

void DestructionMissionSettings::Start() {
    for (size_t i = 0; i < shatterParts.size(); ++i) {
        GameObject* piece = shatterParts[i].get();
        glm::vec3 at = piece ? piece->transform().position() : glm::vec3(0);
        glm::vec4 turn =
            piece ? PackRotation(piece->transform().rotation()) : glm::vec4(0, 0, 0, 1);
        // Fresh poses go in ahead of any entries already in the list: with [a, b] there, two
        // pieces give [p0, p1, a, b]. A missing piece still gets an entry, so later indexes stay
        // aligned.
        _positions.insert(
            _positions.begin() + static_cast<std::ptrdiff_t>(std::min(i, _positions.size())), at);
        _rotations.insert(
            _rotations.begin() + static_cast<std::ptrdiff_t>(std::min(i, _rotations.size())), turn);
    }
    isSaved = true;
}

void DestructionMissionSettings::OnEnable() {
    for (size_t i = 0; i < glassModels.size(); ++i) {
        if (GameObject* model = glassModels[i].get(); model && !model->activeSelf())
            model->SetActive(true);
        if (i < _colliders.size())
            if (Collider* volume = _colliders[i].get(); volume && !volume->enabled())
                volume->SetEnabled(true);
        if (i < destructibleParents.size())
            if (GameObject* pieces = destructibleParents[i].get(); pieces && pieces->activeSelf())
                pieces->SetActive(false);
    }
    for (size_t i = 0; i < shatterParts.size(); ++i) {
        GameObject* piece = shatterParts[i].get();
        if (!piece) continue;
        if (!piece->activeSelf()) piece->SetActive(true);
        // While isSaved is false, pieces are shown where they already stand.
        if (isSaved && i < _positions.size() && i < _rotations.size())
            PlacePiece(*piece, _positions[i], _rotations[i]);
    }
}

}  // namespace sc

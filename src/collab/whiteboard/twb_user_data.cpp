/*
 * Gives each new user the next index as its number, so Find maps a number straight back to its
 * slot and rejects any other.
 */
#include "collab/whiteboard/twb_user_data.h"

namespace kx::collab::whiteboard {

int TwbUserDataManager::Add(std::uint32_t colour) {
  TwbUserData user;
  user.number = Count();
  user.colour = colour;
  users_.push_back(user);
  return user.number;
}

TwbUserData* TwbUserDataManager::Find(int number) {
  if (number < 0 || number >= Count()) return nullptr;
  return &users_[static_cast<std::size_t>(number)];
}

}  // namespace kx::collab::whiteboard

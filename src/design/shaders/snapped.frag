#version 440
layout(location = 0) in vec2 texCoord;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 modelView;
    mat4 projection;
    float dpr;
    float opacity;
    float snap;
} ubuf;

layout(binding = 1) uniform sampler2D image;

void main()
{
    fragColor = texture(image, texCoord) * ubuf.opacity;
}
